// Starts the loader: reads the command line, then plays without the window (--play), or opens
// the one window with the Qt platform services, the user's settings and the music file named
// on the command line.
#include <fontconfig/fontconfig.h>

#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlatformChoice.h"
#include "app/Play.h"
#include "core/Terminal.h"
#include "settings/SettingsFile.h"
#include "ui/DeferredIconStyle.h"
#include "ui/FrmMain.h"
#include "ui/QtPlatformServices.h"

namespace {

// On a Wayland desktop, the platform on which the desktop draws the window's title bar.
void ChoosePlatformForTheDesktop() {
    if (const auto choice = pelmora::ChoosePlatform(pelmora::RealSystem().environment,
                                                    pelmora::CompositorDrawsTitleBars)) {
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(choice->platforms));
        if (choice->compositorTitleBar) {
            qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
        }
    }
}

// A window of plain widgets never draws with OpenGL, so the X11 platform need not load its
// GL integration; a user's own choice stays.
void LeaveOutOpenGl() {
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
        qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
}

// What comes before Qt connects, in the order it must come: the environment as the loader
// was started with it, kept for the programs it starts; then the variables for its own
// start-up; then, with the environment settled, fontconfig's configuration and font list
// read on a second thread while Qt connects to the display (a third of the work before the
// first frame). Qt touches fontconfig only once FontsRead() has joined that thread.
class StartUpBeforeQt {
  public:
    StartUpBeforeQt() : startedEnvironment_(pelmora::ProcessEnvironment()) {
        ChoosePlatformForTheDesktop();
        LeaveOutOpenGl();
        fontConfiguration_ = std::thread([] { FcInit(); });
    }
    ~StartUpBeforeQt() { FontsRead(); }

    const std::vector<std::string>& StartedEnvironment() const { return startedEnvironment_; }
    void FontsRead() {
        if (fontConfiguration_.joinable()) {
            fontConfiguration_.join();
        }
    }

  private:
    std::vector<std::string> startedEnvironment_;
    std::thread fontConfiguration_;
};

// While the loader connects to the display, what the platform says on standard error (Qt,
// its platform plugins, libwayland) is held back in an unnamed temporary file: a start that
// cannot open a window then ends with one line of the loader's own, and a start that can
// shows what was said once it has connected.
class HeldBackStandardError {
  public:
    HeldBackStandardError() : held_(std::tmpfile()) {
        if (held_ != nullptr) {
            std::fflush(stderr);
            saved_ = ::dup(STDERR_FILENO);
            ::dup2(::fileno(held_), STDERR_FILENO);
        }
    }
    ~HeldBackStandardError() { Release(true); }
    HeldBackStandardError(const HeldBackStandardError&) = delete;
    HeldBackStandardError& operator=(const HeldBackStandardError&) = delete;

    // Gives standard error back, with what was held unless it is to be dropped.
    void Release(bool show) {
        if (saved_ < 0) {
            return;
        }
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
        if (show) {
            std::rewind(held_);
            char buffer[4096];
            for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, held_)) > 0;) {
                std::fwrite(buffer, 1, got, stderr);
            }
        }
        std::fclose(held_);
    }

  private:
    std::FILE* held_;
    int saved_ = -1;
};

HeldBackStandardError* gConnecting = nullptr;

// Qt ends a start without a display with its own fatal message, a hint to reinstall and an
// abort. While the application connects, that becomes one line and status 1, and everything
// said about the connection, which says the same, is left out.
void TellWhenNoWindowCanOpen(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (type == QtFatalMsg) {
        if (gConnecting != nullptr) {
            gConnecting->Release(false);
        }
        const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray why =
            display.isEmpty() && wayland.isEmpty()
                ? QByteArrayLiteral("no display (DISPLAY and WAYLAND_DISPLAY are not set)")
                : "the display could not be reached (" +
                      (display.isEmpty() ? "WAYLAND_DISPLAY=" + wayland : "DISPLAY=" + display) +
                      ")";
        std::fprintf(stderr, "pelmora-loader: cannot open a window: %s\n", why.constData());
        std::fflush(stderr);
        std::_Exit(1);
    }
    if (context.category != nullptr && QByteArray(context.category).startsWith("qt.qpa.")) {
        return;
    }
    std::fprintf(stderr, "%s\n",
                 qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

// Connects to the display, with the handler above for just that time, and sets the style and
// the dialog font before any widget exists. Qt is given the program's name alone: the
// arguments are read already, and no file name may become one of Qt's own options.
std::unique_ptr<QApplication> ConnectToTheDisplay(int& qtArgc, char* argv[]) {
    const QtMessageHandler previousHandler = qInstallMessageHandler(TellWhenNoWindowCanOpen);
    auto application = std::make_unique<QApplication>(qtArgc, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setStyle(new pelmora::DeferredIconStyle);
    QApplication::setFont(pelmora::DialogFont());
    return application;
}

// What the user must know about the terminal chosen: one line for a terminal's log, and the
// "Doh!" box for the user at the desktop.
void TellAboutTheTerminal(pelmora::MessageBoxService& messages, const std::string& text) {
    pelmora::PrintError(text);
    messages.Show(QApplication::activeWindow(), QString::fromStdString(text),
                  QString::fromLatin1(pelmora::kErrorTitle));
}

}  // namespace

int main(int argc, char* argv[]) {
    const pelmora::CommandLine commandLine = pelmora::ReadCommandLine(argc, argv);
    if (commandLine.exitStatus) {
        return *commandLine.exitStatus;
    }
    if (commandLine.list) {
        return pelmora::ListSongs(pelmora::SettingsToPlay(), commandLine.files);
    }
    // Saved settings as the window would take them.
    const std::optional<pelmora::LoadedSettings> toPlay =
        commandLine.play ? std::optional(pelmora::SettingsToPlay()) : std::nullopt;
    if (toPlay && (commandLine.here || pelmora::InATerminal())) {
        return pelmora::PlayInThisTerminal(*toPlay, commandLine.files);
    }

    HeldBackStandardError connecting;
    gConnecting = &connecting;
    StartUpBeforeQt startUp;
    int qtArgc = 1;
    const std::unique_ptr<QApplication> application = ConnectToTheDisplay(qtArgc, argv);
    gConnecting = nullptr;
    connecting.Release(true);

    // The platform services, built once: Pelmora in a terminal window, the tracker directly,
    // both with the environment the loader was started with. --play hands the desktop's
    // launch feedback on to its terminal; the window's own starts never do.
    std::vector<std::string> environment = startUp.StartedEnvironment();
    if (!toPlay) {
        environment = pelmora::WithoutLaunchFeedback(std::move(environment));
    }
    pelmora::QtMessageBox messages;
    pelmora::QtFilePicker files;
    pelmora::DetachedStarter programs(pelmora::RealSystem(), environment);
    pelmora::QtTerminalLauncher terminals(messages, environment);
    pelmora::TerminalStarter consolePrograms(
        programs, terminals, pelmora::RealSystem(),
        [&messages](const std::string& text) { TellAboutTheTerminal(messages, text); });
    startUp.FontsRead();

    if (toPlay) {
        if (const std::optional<int> status = pelmora::PlayFromTheDesktop(
                toPlay->settings, commandLine.files,
                {messages, consolePrograms, terminals, pelmora::RealSystem()})) {
            return *status;
        }
        environment = pelmora::WithoutLaunchFeedback(std::move(environment));
    }
    pelmora::FrmMain window({messages, files, programs, consolePrograms, pelmora::RealSystem(),
                             pelmora::SettingsFilePath()});
    // The song named on the command line, also when --play could not start it; not a folder.
    if (commandLine.files.size() == 1 && std::filesystem::is_regular_file(commandLine.files[0])) {
        window.OpenMusicFile(commandLine.files.front());
    }
    window.show();
    return QApplication::exec();
}
