// Starts the loader: reads the command line, then lists or plays without a window (--list,
// --play), or connects to the display and opens the loader's window with the user's settings
// and the music file named on the command line, or the set window on the sets named.
#include <QApplication>
#include <future>
#include <optional>
#include <string>

#include "app/CommandLine.h"
#include "app/Desktop.h"
#include "app/Display.h"
#include "app/Play.h"
#include "soundtrack/Archives.h"

int main(int argc, char* argv[]) {
    using namespace pelmora;
    const CommandLine commandLine = ReadCommandLine(argc, argv);
    if (commandLine.exitStatus) {
        return *commandLine.exitStatus;
    }
    if (commandLine.list) {
        return ListSongs(SettingsToPlay(), commandLine.files);
    }
    const QueueOptions queue{commandLine.shuffle, commandLine.repeat};
    if (commandLine.play && (commandLine.here || InATerminal())) {
        return PlayInThisTerminal(SettingsToPlay(), commandLine.files, queue);
    }
    // The set window's songs are collected while the display connects; without a display,
    // first, so that names that hold no song are told as --list tells them.
    std::optional<CollectedSongs> set;
    std::future<std::optional<CollectedSongs>> collecting;
    if (commandLine.set) {
        collecting = std::async(std::launch::async, SongsForTheSetWindow, commandLine.files);
        if (!DisplayIsNamed() && !(set = collecting.get())) {
            return 2;
        }
    }
    const StartedDisplay display = StartTheDisplay(argv[0], !commandLine.set);
    if (collecting.valid() && !(set = collecting.get())) {
        return 2;
    }
    DesktopServices services(display.startedEnvironment);
    if (commandLine.play) {
        // Its terminal gets the desktop's launch feedback; a window that shows next does not.
        const std::optional<int> status = PlayFromThisDesktop(commandLine.files, queue, services);
        services.environment.DropLaunchFeedback();
        if (status) {
            return *status;
        }
    } else {
        services.environment.DropLaunchFeedback();
    }
    DesktopWindows windows(services);
    if (set) {
        windows.OpenSet(std::move(*set), commandLine.files);
    } else {
        // The song named on the command line, also when --play could not start it, where the
        // window takes it as its music file.
        if (commandLine.files.size() == 1 &&
            WhatTheWindowMakesOf(commandLine.files.front()) == WindowFile::Taken) {
            windows.Loader().OpenMusicFile(commandLine.files.front());
        }
        windows.ShowLoader();
    }
    return QApplication::exec();
}
