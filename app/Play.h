// Playing a song without the window, "pelmora-loader --play [FILE]", from a terminal: Pelmora
// takes the loader's place on that terminal. Needs no display and no Qt.
#pragma once

#include <optional>
#include <string>

#include "core/PelmoraLoaderModule.h"
#include "core/Terminal.h"
#include "settings/SettingsFile.h"

namespace pelmora {

// The saved settings as the window takes them when it opens, with the music file named on
// the command line, when one was, in place of the saved one.
LoadedSettings SettingsToPlay(const std::string& musicFile);

// What --play does in a terminal: run Pelmora with these arguments, or end with a status and
// one line for standard error, as F5 would have told it.
struct PlayHere {
    std::optional<LaunchCommand> run;  // the program as found, and Pelmora's arguments
    int exitStatus = 0;
    std::string error;
};

// Pelmora first, as F5 asks: a missing or unrunnable Pelmora ends with 127, as a shell ends
// for a command it cannot find; then a missing song ends with 2.
PlayHere DecidePlayHere(const LaunchSettings& settings, const SystemView& system);

// Replaces the loader with Pelmora on this terminal, so that its status is the loader's and
// Ctrl+C reaches it; or says why it cannot and gives the status to end with.
int PlayInThisTerminal(const LoadedSettings& loaded);

// Whether standard input and standard output are both a terminal.
bool InATerminal();

}  // namespace pelmora
