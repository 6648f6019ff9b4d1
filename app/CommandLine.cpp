/*
 * Turns the program's arguments into a CommandLine. Each argument's bytes pass through
 * QCommandLineParser as Latin-1 QStrings and come back unchanged; the options are then checked
 * against each other, and each positional name is made absolute and must exist and open for
 * reading, or be a song of an archive. Help and version come back with status 0 and text for
 * standard output; any error comes back with status 2 and a message for standard error.
 * ParseCommandLine does the work and prints nothing; ReadCommandLine prints what the result
 * carries.
 */
#include "app/CommandLine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCommandLineParser>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Descriptors.h"
#include "core/System.h"
#include "core/Text.h"
#include "soundtrack/Archives.h"
#include "ui/Version.h"

namespace pelmora {
namespace {

// The status for every bad option and every name that cannot be read; UsageError and FileError
// both give it.
constexpr int kUsageError = 2;

const std::string kProgram = "pelmora-loader";
const std::string kUsage =
    "Usage: pelmora-loader [OPTION]... [FILE]\n"
    "  or:  pelmora-loader [OPTION]... SET...\n"
    "  or:  pelmora-loader --play|--list [FILE|FOLDER]...\n";

// The parser works on QStrings; each byte of an argument becomes the Latin-1 character of
// that value, so that any bytes, UTF-8 or not, come back out exactly.
QString FromBytes(const std::string& bytes) {
    // Latin-1 maps each byte 0 to 255 to the one code unit of that value, so ToBytes gives back
    // exactly the bytes that went in.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The reverse of FromBytes; it is exact only for characters up to U+00FF, which is all FromBytes
// ever makes.
std::string ToBytes(const QString& text) {
    return text.toLatin1().toStdString();
}

std::string VersionText() {
    return kProgram + " " + std::to_string(kVersionMajor) + "." + std::to_string(kVersionMinor) +
           "." + std::to_string(kVersionRevision) + "\n";
}

// Qt's help with our usage line in place of its own, and what the options cannot say.
std::string HelpText(const QCommandLineParser& parser) {
    // Drops the first line of Qt's help, its own usage line, and puts kUsage in its place; with no
    // newline, npos + 1 wraps to 0 and the whole text is kept.
    const std::string help = ToBytes(parser.helpText());
    return kUsage + help.substr(help.find('\n') + 1) +
           "\nWith --play, Pelmora plays right here when standard input and output are a "
           "terminal;\notherwise it plays in a terminal window, as F5 starts it. A FOLDER "
           "stands for the songs\ndirectly in it (.spc, .sp1-.sp9, .zst, .zs1-.zs9), in "
           "natural order, and for the archives\nin it. An archive stands for the songs in it: "
           "RAR 1.5-4 (.rsn, .rar; not RAR 1.5's own\nmethod), RAR 5 (not RAR 7's method), 7z "
           "(LZMA, LZMA2, PPMd, BZip2, Deflate) and zip\n(Deflate, Deflate64, BZip2, LZMA, "
           "PPMd); encrypted members are passed over. Each song is\nread from it just before "
           "it plays, into a private folder of the run under\n$XDG_RUNTIME_DIR (else the "
           "temporary folder), which is removed when the songs end.\nTwo songs or more "
           "play one after another, each for its tagged length (3:00\nwithout one) unless a "
           "time limit is set; Ctrl+C skips a song, and twice within\na second ends them all. "
           "While they play, the desktop's player controls and media keys\n(MPRIS) pause, "
           "skip, go back, stop, loop and shuffle them. "
           "The settings are kept in pelmoral.cfg in $XDG_CONFIG_HOME,\nor in ~/.config.\n"
           "PELMORA_LOADER_TERMINAL names the terminal that Pelmora runs in, or \"none\".\n";
}

// The fields are exitStatus, output, error and files: the message goes to standard error, with the
// usage lines and a pointer to --help after it.
CommandLine UsageError(const std::string& message) {
    return {kUsageError,
            {},
            kProgram + ": " + message + "\n" + kUsage +
                "Try 'pelmora-loader --help' for more information.\n",
            {}};
}

bool Exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

// An unknown option that is the name of a file, given without "--" in front of it.
std::string HintForFileLikeOption(const std::vector<std::string>& arguments) {
    // Starts at 1 to skip the program's name, and stops at "--" because everything after it is
    // positional. For example, "-weird.spc" naming a file in the current folder gets the hint
    // "pelmora-loader -- -weird.spc".
    for (std::size_t at = 1; at < arguments.size(); ++at) {
        const std::string& argument = arguments[at];
        if (argument == "--") {
            break;
        }
        if (argument.starts_with("-") && Exists(argument)) {
            return "\nTo open the file '" + argument +
                   "', put -- in front of it: pelmora-loader -- " + argument;
        }
    }
    return {};
}

CommandLine FileError(const std::string& file, const std::string& problem) {
    return {kUsageError, {}, kProgram + ": " + NamedProblem(file, problem) + "\n", {}};
}

bool StartsWithNoCase(const std::string& text, const std::string& lead) {
    return text.size() >= lead.size() &&
           ::strncasecmp(text.c_str(), lead.c_str(), lead.size()) == 0;
}

// The path of a file:// URI as desktop launchers pass it, percent-decoded to its bytes;
// nothing when it names no file of this machine.
std::optional<std::string> LocalPathOfUri(const std::string& uri) {
    std::string rest = uri.substr(uri.find(':') + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.starts_with("//")) {
        const std::size_t pathStart = rest.find('/', 2);
        const std::string host =
            rest.substr(2, pathStart == std::string::npos ? std::string::npos : pathStart - 2);
        if (!host.empty() && ::strcasecmp(host.c_str(), "localhost") != 0) {
            return std::nullopt;
        }
        rest = pathStart == std::string::npos ? "" : rest.substr(pathStart);
    }
    if (!rest.starts_with("/")) {
        return std::nullopt;
    }
    return QByteArray::fromPercentEncoding(QByteArray::fromStdString(rest)).toStdString();
}

std::string CurrentFolder() {
    std::string folder(4096, '\0');
    // Doubles the buffer while getcwd says it is too small; the c_str() copy stops at the NUL that
    // getcwd wrote, so the trailing zeros are dropped.
    while (::getcwd(folder.data(), folder.size()) == nullptr && errno == ERANGE) {
        folder.resize(folder.size() * 2);
    }
    return folder.c_str();
}

// A name given on the command line, as given, absolute, once it is known to be one the
// loader reads: an existing file or folder that can be read, or a song of an archive,
// "ARCHIVE/MEMBER", whose archive can be read.
CommandLine NamedPath(const std::string& argument) {
    std::string path = argument;
    if (StartsWithNoCase(argument, "file:")) {
        const std::optional<std::string> local = LocalPathOfUri(argument);
        if (!local) {
            return FileError(argument, "not a local file");
        }
        path = *local;
    }
    // A relative name is taken from the current folder.
    path = AbsolutePath(path, CurrentFolder());
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // errno is kept before AsArchiveMember runs, because that call may change it. A name with
        // no file behind it may still be "ARCHIVE/MEMBER".
        const int error = errno;
        if (AsArchiveMember(path, LibraryArchives())) {
            return {std::nullopt, {}, {}, {path}};
        }
        return FileError(argument, error == ENOENT ? "no such file" : std::strerror(error));
    }
    const bool folder = S_ISDIR(status.st_mode);
    // Anything other than a regular file or a folder, such as a device or a FIFO, is refused
    // before any open.
    if (!S_ISREG(status.st_mode) && !folder) {
        return FileError(argument, "not a regular file or folder");
    }
    // The open only proves the name can be read; folders are opened with O_DIRECTORY.
    const FileDescriptor readable(
        ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | (folder ? O_DIRECTORY : 0)));
    if (!readable) {
        return FileError(argument, std::strerror(errno));
    }
    // An empty exitStatus means success, and files holds the one absolute path.
    return {std::nullopt, {}, {}, {path}};
}

}  // namespace

// False for no names. True for two names or more, for one name that WhatTheWindowMakesOf does not
// class as Taken, or for one song of an archive.
bool IsASet(const std::vector<std::string>& files) {
    return files.size() > 1 ||
           (files.size() == 1 && WhatTheWindowMakesOf(files.front()) != WindowFile::Taken) ||
           (files.size() == 1 && AsArchiveMember(files.front(), LibraryArchives()));
}

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Sets the options of Pelmora, shows its command line and starts it.\n"
                       "Pelmora plays SPC music files and ZSNES savestates."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption play(
        QStringLiteral("play"),
        QStringLiteral("Play the songs of each FILE or FOLDER, or the saved song, with the "
                       "saved settings and no window."));
    const QCommandLineOption list(
        QStringLiteral("list"),
        QStringLiteral("Print what --play would play, a line per song: place, length, title, "
                       "game, artist and path, separated by tabs."));
    const QCommandLineOption shuffle(
        QStringLiteral("shuffle"),
        QStringLiteral("With --play: the songs in an order of chance, each once a round."));
    const QCommandLineOption repeat(
        QStringLiteral("repeat"),
        QStringLiteral("With --play: after the last song the songs play again, until "
                       "stopped."));
    QCommandLineOption here(QStringLiteral("here"));
    here.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({help, version, play, list, shuffle, repeat, here});
    // "-weird.spc" is one unknown option, not the options w, e, i, r and d.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The SPC music file or ZSNES savestate to open, as a path or a file:// "
                       "URI. It replaces the one in the settings until they are saved."),
        QStringLiteral("[FILE]"));
    parser.addPositionalArgument(
        QStringLiteral("SET"),
        QStringLiteral("A folder, an archive (.rsn, .rar, .7z, .zip), a song of an archive "
                       "(ARCHIVE/MEMBER, as --list prints it), or two song files or more: "
                       "the set window shows their songs, to play from and to pick."));

    QStringList asText;
    for (const std::string& argument : arguments) {
        asText << FromBytes(argument);
    }
    // Parsing fails on an unknown option; the hint is added when that option is the name of an
    // existing file.
    if (!parser.parse(asText)) {
        return UsageError(ToBytes(parser.errorText()) + HintForFileLikeOption(arguments));
    }
    // Help is checked first and version second, ahead of every check on the options, so "--help
    // --play --list" still prints the help.
    if (parser.isSet(help)) {
        return {0, HelpText(parser), {}, {}};
    }
    if (parser.isSet(version)) {
        return {0, VersionText(), {}, {}};
    }
    if (parser.isSet(play) && parser.isSet(list)) {
        return UsageError("--play and --list cannot be given together");
    }
    // --shuffle and --repeat are accepted with --list, but they are dropped below because they are
    // kept only with --play.
    if ((parser.isSet(shuffle) || parser.isSet(repeat)) && !parser.isSet(play) &&
        !parser.isSet(list)) {
        return UsageError("--shuffle and --repeat go with --play");
    }
    CommandLine commandLine;
    // The first name that fails ends the parse with its own error; the names after it are not
    // looked at.
    for (const QString& file : parser.positionalArguments()) {
        const CommandLine named = NamedPath(ToBytes(file));
        if (named.exitStatus) {
            return named;
        }
        commandLine.files.push_back(named.files.front());
    }
    commandLine.play = parser.isSet(play);
    commandLine.list = parser.isSet(list);
    commandLine.here = parser.isSet(here);
    commandLine.shuffle = commandLine.play && parser.isSet(shuffle);
    commandLine.repeat = commandLine.play && parser.isSet(repeat);
    // A set matters only when a window opens, so --play and --list never make one.
    commandLine.set = !commandLine.play && !commandLine.list && IsASet(commandLine.files);
    return commandLine;
}

CommandLine ReadCommandLine(int argc, char* argv[]) {
    // With no arguments, the parser is never built and a default CommandLine is returned.
    if (argc <= 1) {
        return {};
    }
    const CommandLine commandLine = ParseCommandLine(std::vector<std::string>(argv, argv + argc));
    // Output and error are both empty when the program goes on, so nothing is printed then.
    std::fputs(commandLine.output.c_str(), stdout);
    std::fputs(commandLine.error.c_str(), stderr);
    return commandLine;
}

}  // namespace pelmora
