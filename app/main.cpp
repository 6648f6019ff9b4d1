// Starts the loader: reads the command line, then plays without the window (--play), or opens
// the one window with the Qt platform services, the user's settings and the music file named
// on the command line.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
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

// Qt ends a start without a display with its own fatal message, a hint to reinstall and an
// abort. While the application connects, that becomes one line and status 1, and Qt's
// warnings about the connection, which say the same, are left out.
void TellWhenNoWindowCanOpen(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (type == QtFatalMsg) {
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

// --play from a desktop: Pelmora starts exactly as F5 starts it, and the loader ends once
// the terminal's short watch is over, without waiting for Pelmora. When Pelmora or the song
// is missing, the "Doh!" box says so and nothing is returned: the window opens instead, so
// that the user can set things right there.
std::optional<int> PlayFromTheDesktop(const pelmora::LaunchSettings& settings,
                                      pelmora::MessageBoxService& messages,
                                      pelmora::ProgramStarter& consolePrograms,
                                      pelmora::QtTerminalLauncher& terminals) {
    const auto tell = [&messages](const char* text) {
        messages.Show(nullptr, QString::fromUtf8(text), QString::fromLatin1(pelmora::kErrorTitle));
    };
    if (settings.mainPlayerPath.empty()) {
        tell(pelmora::kLocatePelmoraMessage);
        return std::nullopt;
    }
    if (settings.musicFilePath.empty()) {
        tell(pelmora::kNoSpcFileMessage);
        return std::nullopt;
    }
    switch (consolePrograms.Start(pelmora::PelmoraLoaderModule::BuildLaunchCommand(settings))) {
        case pelmora::StartResult::NotFound:
            tell(pelmora::kPelmoraNotFoundMessage);
            return std::nullopt;
        case pelmora::StartResult::Failed:
            return 1;
        case pelmora::StartResult::Started:
            break;
    }
    if (terminals.Watching()) {
        QEventLoop watch;
        QObject::connect(&terminals, &pelmora::QtTerminalLauncher::WatchEnded, &watch,
                         &QEventLoop::quit);
        watch.exec();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const pelmora::CommandLine commandLine = pelmora::ReadCommandLine(argc, argv);
    if (commandLine.exitStatus) {
        return *commandLine.exitStatus;
    }
    // Saved settings as the window would take them, with the song named on the command line.
    const std::optional<pelmora::LoadedSettings> toPlay =
        commandLine.play ? std::optional(pelmora::SettingsToPlay(
                               commandLine.musicFile.toLocal8Bit().toStdString()))
                         : std::nullopt;
    if (toPlay && pelmora::InATerminal()) {
        return pelmora::PlayInThisTerminal(*toPlay);
    }
    // Started programs get the environment the loader was started with, not the variables
    // it sets below for its own start-up.
    const std::vector<std::string> startedEnvironment = pelmora::ProcessEnvironment();
    // The environment is settled before the second thread below starts reading it.
    ChoosePlatformForTheDesktop();
    LeaveOutOpenGl();
    // Fontconfig reads its configuration and lists every font the first time Qt needs a
    // font, a third of the work before the first frame. Begun on a second thread while Qt
    // connects to the display, it is done when the window needs it; Qt touches fontconfig
    // only after the join, when the window lays out its first text.
    std::thread fontConfiguration([] { FcInit(); });
    // Only the program's name: the arguments are read already, and no file name may become
    // one of Qt's own options. Qt's environment variables still apply.
    int qtArgc = 1;
    const QtMessageHandler previousHandler = qInstallMessageHandler(TellWhenNoWindowCanOpen);
    QApplication application(qtArgc, argv);
    qInstallMessageHandler(previousHandler);
    QApplication::setStyle(new pelmora::DeferredIconStyle);
    QApplication::setFont(pelmora::DialogFont());
    pelmora::QtMessageBox messages;
    pelmora::QtFilePicker files;
    pelmora::QtProgramStarter programs(startedEnvironment);
    pelmora::QtTerminalLauncher terminals(messages, startedEnvironment);
    pelmora::TerminalStarter consolePrograms(programs, terminals, pelmora::RealSystem());
    fontConfiguration.join();
    if (toPlay) {
        if (const std::optional<int> status =
                PlayFromTheDesktop(toPlay->settings, messages, consolePrograms, terminals)) {
            return *status;
        }
    }
    pelmora::FrmMain window(pelmora::FrmMainServices{messages, files, programs, consolePrograms,
                                                     pelmora::SettingsFilePath()});
    if (!commandLine.musicFile.isEmpty()) {
        window.OpenMusicFile(commandLine.musicFile);
    }
    window.show();
    return QApplication::exec();
}
