// Playing without the window, "pelmora-loader --play [FILE]". From a terminal, Pelmora takes
// the loader's place there; from a desktop, it plays in a terminal window as F5 starts it.
// Both ask the launch decision and differ only in how they tell its answer.
#pragma once

#include <optional>
#include <string>

#include "core/Launching.h"
#include "core/Terminal.h"
#include "settings/SettingsFile.h"
#include "ui/PlatformServices.h"

namespace pelmora {

class QtTerminalLauncher;

// The saved settings as the window takes them when it opens, with the music file named on
// the command line, when one was, in place of the saved one.
LoadedSettings SettingsToPlay(const std::string& musicFile);

// What --play in a terminal does: run Pelmora with these arguments, or end with a status and
// one line for standard error, F5's message.
struct PlayHere {
    std::optional<LaunchCommand> run;  // the program as found, and Pelmora's arguments
    int exitStatus = 0;
    std::string error;
};

// The launch decision told in a terminal: no song ends with 2; a Pelmora that is not
// located or cannot be run ends with 127, as a shell ends for a command it cannot run.
PlayHere DecidePlayHere(const LaunchSettings& settings, const SystemView& system);

// Whether standard input and standard output are both a terminal.
bool InATerminal();

// Replaces the loader with Pelmora on this terminal, so that its status is the loader's and
// Ctrl+C reaches it; or says why it cannot and gives the status to end with.
int PlayInThisTerminal(const LoadedSettings& loaded);

// What --play from a desktop works with: the "Doh!" box, the starter of console programs
// (F5's), the terminal launcher whose short watch it waits for, and the system.
struct DesktopPlayServices {
    MessageBoxService& messages;
    ProgramStarter& consolePrograms;
    QtTerminalLauncher& terminals;
    SystemView system;
};

// --play from a desktop: Pelmora starts exactly as F5 starts it, and the loader ends once the
// terminal's short watch is over, without waiting for Pelmora: with 0 when the terminal took
// the command, 1 when it failed at once (its box was shown) or no process could be made.
// When Pelmora cannot start, the "Doh!" box says why and nothing is returned: the window
// opens instead, so that the user can set things right there.
std::optional<int> PlayFromTheDesktop(const LaunchSettings& settings,
                                      const DesktopPlayServices& services);

}  // namespace pelmora
