#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>

#include "ui/Version.h"

namespace pelmora {
namespace {

constexpr int kUsageError = 2;

const QString kProgram = QStringLiteral("pelmora-loader");
const QString kUsage = QStringLiteral("Usage: pelmora-loader [OPTION]... [FILE]\n");

QString VersionText() {
    return QStringLiteral("%1 %2.%3.%4\n")
        .arg(kProgram)
        .arg(kVersionMajor)
        .arg(kVersionMinor)
        .arg(kVersionRevision);
}

// Qt's help with our usage line in place of its own, and what the options cannot say.
QString HelpText(const QCommandLineParser& parser) {
    QString help = parser.helpText();
    help.replace(0, help.indexOf(QLatin1Char('\n')) + 1, kUsage);
    return help + QStringLiteral(
                      "\nWith --play, Pelmora plays right here when standard input and output "
                      "are a terminal;\notherwise it plays in a terminal window, as F5 starts "
                      "it.\nThe settings are kept in pelmoral.cfg in $XDG_CONFIG_HOME, or in "
                      "~/.config.\nPELMORA_LOADER_TERMINAL names the terminal that Pelmora runs "
                      "in, or \"none\".\n");
}

CommandLine UsageError(const QString& message) {
    return {kUsageError,
            {},
            kProgram + QStringLiteral(": ") + message + QLatin1Char('\n') + kUsage +
                QStringLiteral("Try 'pelmora-loader --help' for more information.\n"),
            {}};
}

// An unknown option that is the name of a file, given without "--" in front of it.
QString HintForFileLikeOption(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QStringLiteral("--")) {
            break;
        }
        if (argument.startsWith(QLatin1Char('-')) && QFileInfo::exists(argument)) {
            return QStringLiteral(
                       "\nTo open the file '%1', put -- in front of it: "
                       "pelmora-loader -- %1")
                .arg(argument);
        }
    }
    return {};
}

CommandLine FileError(const QString& file, const QString& problem) {
    return {kUsageError, {}, QStringLiteral("%1: '%2': %3\n").arg(kProgram, file, problem), {}};
}

// A file:// URI as desktop launchers pass it, else a path as typed.
CommandLine MusicFile(const QString& argument) {
    QString path = argument;
    if (argument.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive)) {
        // Qt reads a host as a network share; only this machine's files can be opened.
        const QUrl url(argument);
        const QString host = url.host();
        if (!url.isValid() || !url.isLocalFile() ||
            !(host.isEmpty() ||
              host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)) {
            return FileError(argument, QStringLiteral("not a local file"));
        }
        path = url.path(QUrl::FullyDecoded);
    }
    const QFileInfo file(QDir::current(), path);
    if (!file.exists()) {
        return FileError(argument, QStringLiteral("no such file"));
    }
    if (!file.isFile()) {
        return FileError(argument, QStringLiteral("not a regular file"));
    }
    QFile readable(file.absoluteFilePath());
    if (!readable.open(QIODevice::ReadOnly)) {
        return FileError(argument, readable.errorString());
    }
    return {std::nullopt, {}, {}, QDir::cleanPath(file.absoluteFilePath())};
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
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
        QStringLiteral("Play FILE, or the saved song, with the saved settings and no window."));
    parser.addOptions({help, version, play});
    // "-weird.spc" is one unknown option, not the options w, e, i, r and d.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("The SPC music file or ZSNES savestate to open, as a path or a file:// "
                       "URI. It replaces the one in the settings until they are saved."),
        QStringLiteral("[FILE]"));

    if (!parser.parse(arguments)) {
        return UsageError(parser.errorText() + HintForFileLikeOption(arguments));
    }
    if (parser.isSet(help)) {
        return {0, HelpText(parser), {}, {}};
    }
    if (parser.isSet(version)) {
        return {0, VersionText(), {}, {}};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        return UsageError(QStringLiteral("only one FILE may be given"));
    }
    CommandLine commandLine = files.isEmpty() ? CommandLine{} : MusicFile(files.front());
    commandLine.play = parser.isSet(play);
    return commandLine;
}

CommandLine ReadCommandLine(int argc, char* argv[]) {
    if (argc <= 1) {
        return {};
    }
    // The arguments in the locale's encoding, as Qt reads them; no display is needed.
    const QCoreApplication core(argc, argv);
    CommandLine commandLine = ParseCommandLine(QCoreApplication::arguments());
    std::fputs(commandLine.output.toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.error.toLocal8Bit().constData(), stderr);
    return commandLine;
}

}  // namespace pelmora
