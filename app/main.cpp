// Starts the loader: reads the command line, then opens the one window with the Qt platform
// services, the user's settings and the music file named on the command line.
#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <string>
#include <thread>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlatformChoice.h"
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

}  // namespace

int main(int argc, char* argv[]) {
    const pelmora::CommandLine commandLine = pelmora::ReadCommandLine(argc, argv);
    if (commandLine.exitStatus) {
        return *commandLine.exitStatus;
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
    QApplication application(argc, argv);
    QApplication::setStyle(new pelmora::DeferredIconStyle);
    QApplication::setFont(pelmora::DialogFont());
    pelmora::QtMessageBox messages;
    pelmora::QtFilePicker files;
    pelmora::QtProgramStarter programs(startedEnvironment);
    pelmora::QtTerminalLauncher terminals(messages, startedEnvironment);
    pelmora::TerminalStarter consolePrograms(programs, terminals, pelmora::RealSystem());
    fontConfiguration.join();
    pelmora::FrmMain window(pelmora::FrmMainServices{messages, files, programs, consolePrograms,
                                                     pelmora::SettingsFilePath()});
    if (!commandLine.musicFile.isEmpty()) {
        window.OpenMusicFile(commandLine.musicFile);
    }
    window.show();
    return QApplication::exec();
}
