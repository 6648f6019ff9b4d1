// Starts the loader: reads the command line, then lists or plays without the window (--list,
// --play), or connects to the display and opens the one window with the user's settings and
// the music file named on the command line.
#include <QApplication>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/Play.h"
#include "core/Process.h"
#include "core/Terminal.h"
#include "settings/SettingsFile.h"
#include "soundtrack/Archives.h"
#include "ui/FrmMain.h"
#include "ui/QtPlatformServices.h"

namespace pelmora {
namespace {

// The platform services, built once: the "Doh!" box, the file picker, Pelmora in a terminal
// window and the tracker directly, both with the environment the loader was started with.
class DesktopServices {
  public:
    explicit DesktopServices(std::vector<std::string> startedEnvironment)
        : environment(std::move(startedEnvironment)),
          programs(RealSystem(), environment),
          terminals(messages, environment),
          consolePrograms(programs, terminals, RealSystem(),
                          [this](const std::string& text) { Tell(text); }) {}

    // What the user must know without a window of the loader's: one line for a terminal's
    // log, and the "Doh!" box for the user at the desktop.
    void Tell(const std::string& text) {
        PrintError(text);
        messages.Show(QApplication::activeWindow(), QString::fromStdString(text),
                      QString::fromLatin1(kErrorTitle));
    }

    StartedEnvironment environment;
    QtMessageBox messages;
    QtFilePicker files;
    DetachedStarter programs;
    QtTerminalLauncher terminals;
    TerminalStarter consolePrograms;
};

// --play from a desktop; the status to end with, or nothing when the window opens instead.
// Its terminal gets the desktop's launch feedback, as the window that shows next does not.
std::optional<int> PlayWithoutTheWindow(const CommandLine& commandLine, DesktopServices& services) {
    const std::optional<int> status =
        PlayFromTheDesktop(SettingsToPlay().settings, commandLine.files,
                           {[&services](const std::string& text) {
                                services.messages.Show(nullptr, QString::fromStdString(text),
                                                       QString::fromLatin1(kErrorTitle));
                            },
                            services.consolePrograms, services.terminals, RealSystem()});
    services.environment.DropLaunchFeedback();
    return status;
}

// The window, with the music file named on the command line when the window takes it.
int OpenTheWindow(const CommandLine& commandLine, DesktopServices& services) {
    FrmMain window({services.messages, services.files, services.programs, services.consolePrograms,
                    RealSystem(), SettingsFilePath()});
    if (commandLine.files.size() == 1 &&
        WhatTheWindowMakesOf(commandLine.files.front()) == WindowFile::Taken) {
        window.OpenMusicFile(commandLine.files.front());
    }
    window.show();
    return QApplication::exec();
}

}  // namespace
}  // namespace pelmora

int main(int argc, char* argv[]) {
    using namespace pelmora;
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    if (commandLine.exitStatus) {
        return *commandLine.exitStatus;
    }
    if (commandLine.list) {
        return ListSongs(SettingsToPlay(), commandLine.files);
    }
    if (commandLine.play && (commandLine.here || InATerminal())) {
        return PlayInThisTerminal(SettingsToPlay(), commandLine.files);
    }
    const StartedDisplay display = StartTheDisplay(argv[0]);
    DesktopServices services(display.startedEnvironment);
    if (!commandLine.play) {
        services.environment.DropLaunchFeedback();
    } else if (const std::optional<int> status = PlayWithoutTheWindow(commandLine, services)) {
        return *status;
    }
    return OpenTheWindow(commandLine, services);
}
