// The program's command line, "pelmora-loader [OPTION]... [FILE]", read before any window.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace pelmora {

// What the command line asks for: to end at once with a status (help, version, an error),
// or to open the window, with a music file when one was named, or to play without it.
struct CommandLine {
    std::optional<int> exitStatus;
    QString output;     // for standard output
    QString error;      // for standard error
    QString musicFile;  // absolute and clean; empty when none was named
    bool play = false;  // --play: Pelmora plays with the saved settings, and no window opens
};

// Reads the arguments, the program's name first. FILE is a path, relative to the current
// folder or absolute, or a file:// URI, and must name an existing regular file that can be
// read.
CommandLine ParseCommandLine(const QStringList& arguments);

// The same for main's argc and argv; with no argument it costs nothing at start-up.
// Prints what it has to say and gives the status when the program ends here.
CommandLine ReadCommandLine(int argc, char* argv[]);

}  // namespace pelmora
