// The program's command line, "pelmora-loader [OPTION]... [FILE]" for the loader's window,
// "pelmora-loader SET..." for the set window, and "pelmora-loader --play|--list
// [FILE|FOLDER]..." without a window, read before any window.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pelmora {

// What the command line asks for: to end at once with a status (help, version, an error),
// or to open the loader's window, with a music file when one was named, or the set window on
// the songs of the names, or to play or list songs without a window.
struct CommandLine {
    std::optional<int> exitStatus;
    std::string output;  // for standard output
    std::string error;   // for standard error
    // Absolute, "." taken out but ".." left to the system, and byte for byte as given: a
    // name that is no valid UTF-8 stays the name of its file. Files, folders and songs of
    // archives ("ARCHIVE/MEMBER"); empty when none was named.
    std::vector<std::string> files;
    bool set = false;   // the names are a set, for the set window: see IsASet
    bool play = false;  // --play: Pelmora plays with the saved settings, and no window opens
    bool list = false;  // --list: the songs --play would play are printed
    // --shuffle and --repeat, for --play: the songs in an order of chance, each once a round;
    // and after the last song the queue starts again, until stopped.
    bool shuffle = false, repeat = false;
    // --here, which --play from a desktop gives the loader it starts in a terminal window:
    // play right here, whatever standard input and output are.
    bool here = false;
};

// Whether names given to a window are a set, which the set window shows, rather than the
// loader's music file: two names or more, a folder, an archive, or a song of an archive.
bool IsASet(const std::vector<std::string>& files);

// Reads the arguments, the program's name first, each as the bytes the system gave. A name
// is a path, relative to the current folder or absolute, or a file:// URI, and must name an
// existing regular file or folder that can be read, or a song of an archive,
// "ARCHIVE/MEMBER", as --list prints it.
CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// The same for main's argc and argv; with no argument it costs nothing at start-up.
// Prints what it has to say and gives the status when the program ends here.
CommandLine ReadCommandLine(int argc, char* argv[]);

}  // namespace pelmora
