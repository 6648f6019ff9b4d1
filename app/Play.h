// Playing without the window, "pelmora-loader --play [FILE|FOLDER]...", and "--list". From a
// terminal, one song plays in the loader's place and two or more one after another, right
// there; from a desktop, they play in a terminal window, one song exactly as F5 starts it.
// Every start asks the launch decision, and they differ only in how they tell its answer.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Launching.h"
#include "core/Terminal.h"
#include "settings/SettingsFile.h"
#include "soundtrack/PlayOrder.h"
#include "soundtrack/Songs.h"

namespace pelmora {

// The saved settings as the window takes them when it opens.
LoadedSettings SettingsToPlay();

// The songs the named files and folders stand for; the saved song when none were named.
CollectedSongs SongsToPlay(const LaunchSettings& settings, const std::vector<std::string>& paths);

// Why names hold no song to play or show: the first thing that could not be read in them,
// else that they hold none.
std::string WhyNoSong(const CollectedSongs& collected, const std::vector<std::string>& paths);

// The songs the set window shows for the names, collected before any window: what could not
// be read is told on standard error, as --list tells it; nothing, after the line that says
// why, when the names hold no song (the program then ends with 2).
std::optional<CollectedSongs> SongsForTheSetWindow(const std::vector<std::string>& paths);

// What --play in a terminal does with one song: run Pelmora with these arguments, or end with
// a status and one line for standard error, F5's message.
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

// --play right here: one song replaces the loader with Pelmora, so that its status is the
// loader's and Ctrl+C reaches it. Two or more, or one repeated, play as a queue, in the
// order and loop the options ask, each with a line before it; the desktop's player controls
// steer the queue where there is a session bus. Ctrl+C ends the song that plays and twice
// within a second all of them (130); a song that fails is told and the rest play, and the
// status is 1 if any failed. Gives the status to end with.
int PlayInThisTerminal(const LoadedSettings& loaded, const std::vector<std::string>& paths,
                       QueueOptions options);

// --list: a line for each song --play would play, its tag read as its line comes. 0, or 2
// for what cannot be read and for no song at all.
int ListSongs(const LoadedSettings& loaded, const std::vector<std::string>& paths);

// What --play from a desktop works with: the "Doh!" box, the starter of console programs
// (F5's), the terminals it starts them in, whose short watch it waits for, and the system.
struct DesktopPlayServices {
    std::function<void(const std::string& text)> tell;
    ProgramStarter& consolePrograms;
    TerminalLauncher& terminals;
    SystemView system;
};

// --play from a desktop: one song starts exactly as F5 starts it; two or more, or one
// repeated, play with the options in one terminal window, titled after the game or the first song,
// where the loader plays them as
// --play in a terminal does. The loader ends once the terminal's short watch is over,
// without waiting for Pelmora: with 0 when the terminal took the command, 1 when it failed
// at once (its box was shown) or no process could be made. When Pelmora cannot start, the
// "Doh!" box says why and nothing is returned: the window opens instead, so that the user
// can set things right there.
std::optional<int> PlayFromTheDesktop(const LaunchSettings& settings,
                                      const std::vector<std::string>& paths, QueueOptions options,
                                      const DesktopPlayServices& services);

}  // namespace pelmora
