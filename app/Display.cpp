#include "app/Display.h"

#include <fontconfig/fontconfig.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "app/PlatformChoice.h"
#include "core/Descriptors.h"
#include "core/System.h"
#include "ui/DeferredIconStyle.h"
#include "ui/FrmMain.h"

namespace pelmora {
namespace {

// On a Wayland desktop, the platform on which the desktop draws the window's title bar.
void ChoosePlatformForTheDesktop() {
    if (const auto choice = ChoosePlatform(RealSystem().environment, CompositorDrawsTitleBars)) {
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

// What Qt and its platforms say while the loader connects (Qt, its platform plugins,
// libwayland), held back: a start that cannot open a window ends with one line of the
// loader's own, and a start that can shows what was said once it has connected. Qt's message
// handler is a plain function, so it finds the redirect here.
StandardErrorRedirect* gHeldWhileConnecting = nullptr;

// Qt ends a start without a display with its own fatal message, a hint to reinstall and an
// abort. While the application connects, that becomes one line and status 1, and everything
// said about the connection, which says the same, is left out.
void TellWhenNoWindowCanOpen(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (type == QtFatalMsg) {
        if (gHeldWhileConnecting != nullptr) {
            gHeldWhileConnecting->Release(false);
        }
        const QByteArray display = qgetenv("DISPLAY"), wayland = qgetenv("WAYLAND_DISPLAY");
        const QByteArray why =
            !DisplayIsNamed()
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

// The application, connected with the handler above for just that time.
std::unique_ptr<QApplication> Connect(char* programName) {
    static int qtArgc = 1;
    static char* qtArgv[] = {programName, nullptr};
    const QtMessageHandler previousHandler = qInstallMessageHandler(TellWhenNoWindowCanOpen);
    auto application = std::make_unique<QApplication>(qtArgc, qtArgv);
    qInstallMessageHandler(previousHandler);
    return application;
}

}  // namespace

bool DisplayIsNamed() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// In the order it must come: the environment as the loader was started with it, kept for
// the programs it starts; then the variables for its own start-up; then, with the
// environment settled, fontconfig's configuration and font list read on a second thread
// while Qt connects to the display (a third of the work before the first frame), joined
// before Qt touches fontconfig; then the style and, for the loader's window, the dialog font,
// before any widget exists.
// Standard error is held back from the platform's choice to the connection's end.
StartedDisplay StartTheDisplay(char* programName, bool forTheLoaderWindow) {
    StandardErrorRedirect held(StandardErrorRedirect::Kind::Held);
    gHeldWhileConnecting = &held;
    StartedDisplay started{nullptr, ProcessEnvironment()};
    ChoosePlatformForTheDesktop();
    LeaveOutOpenGl();
    std::thread fontConfiguration([] { FcInit(); });
    started.application = Connect(programName);
    gHeldWhileConnecting = nullptr;
    held.Release(true);
    QApplication::setStyle(new DeferredIconStyle);
    if (forTheLoaderWindow) {
        QApplication::setFont(DialogFont());
    }
    fontConfiguration.join();
    return started;
}

}  // namespace pelmora
