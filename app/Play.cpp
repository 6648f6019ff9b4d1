#include "app/Play.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <cstdio>
#include <cstring>

#include "app/Archive.h"
#include "app/SongSource.h"
#include "ui/QtPlatformServices.h"

namespace pelmora {
namespace {

constexpr int kCannotRun = 127;
constexpr int kNoSong = 2;
constexpr int kInterrupted = 130;  // as a shell ends after Ctrl+C
// Two Ctrl+C this close together end the whole queue rather than one song.
constexpr long long kDoubleInterruptMs = 1000;

void PrintLine(const std::string& line) {
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
}

void TellUnreadableSettings(const LoadedSettings& loaded) {
    if (!loaded.unreadable.empty()) {
        PrintError("the settings file " + SettingsFilePath().string() + " could not be read (" +
                   loaded.unreadable + "); the defaults are used");
    }
}

// The lines for what could not be read.
void TellProblems(const CollectedSongs& collected) {
    for (const std::string& problem : collected.problems) {
        PrintError(problem);
    }
}

// The one line for names that stand for no song, when nothing else was said about them.
std::string NoSongMessage(const std::vector<std::string>& paths) {
    if (paths.empty()) {
        return kNoSpcFileMessage;
    }
    return paths.size() == 1 ? "'" + paths.front() + "': no song in it"
                             : "no song in any of the names given";
}

// The settings with the first song as the music file, for the launch decision; a song of an
// archive, which is not yet extracted, stands as the archive.
LaunchSettings WithFirstSong(LaunchSettings settings, const CollectedSongs& collected) {
    settings.musicFilePath = collected.songs.empty() ? "" : collected.songs.front().file;
    return settings;
}

// Whether the songs are one song file alone, which plays exactly as F5 plays it.
bool OneSongFile(const CollectedSongs& collected) {
    return collected.songs.size() == 1 && collected.songs.front().member.empty() &&
           collected.problems.empty();
}

// How a song that failed ended, for its line.
std::string HowItEnded(int waitStatus) {
    return WIFSIGNALED(waitStatus) ? "was stopped by signal " + std::to_string(WTERMSIG(waitStatus))
                                   : "ended with status " + std::to_string(WEXITSTATUS(waitStatus));
}

// Plays the songs one after another in the foreground of this terminal, with the user's
// settings and Pelmora as found, each from the file the source gives for it.
int PlayQueue(ForegroundSignals& signals, const LaunchSettings& settings,
              const std::string& pelmora, const std::vector<Song>& songs, SongSource& source) {
    const std::vector<std::string> environment = ProcessEnvironment();
    bool anyFailed = false;
    for (std::size_t at = 0; at < songs.size() && !signals.Ending(); ++at) {
        if (signals.InterruptedTwiceWithin(kDoubleInterruptMs)) {
            return kInterrupted;
        }
        std::string problem;
        const std::optional<std::string> file = source.FileToPlay(songs[at], problem);
        if (!file) {
            PrintError(problem);
            anyFailed = true;
            continue;
        }
        const std::optional<SpcTag> tag = ReadSpcTag(*file);
        const LaunchSettings song = SongSettings(settings, *file, tag);
        LaunchCommand command = PelmoraLoaderModule::BuildLaunchCommand(song);
        command.program = pelmora;
        PrintLine(PlayLine(at + 1, songs.size(), song, songs[at], tag));
        const int interruptsBefore = signals.Interrupts();
        const std::optional<int> status = signals.Run(ExecPlan(command, environment));
        source.Played(songs[at], *file);
        if (signals.Ending()) {
            break;
        }
        const bool skipped = signals.Interrupts() > interruptsBefore;
        const bool ended = status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
        if (!skipped && !ended) {
            PrintError(Place(at + 1, songs.size()) + ": Pelmora " +
                       (status ? HowItEnded(*status) : "could not be started"));
            anyFailed = true;
        }
    }
    return signals.InterruptedTwiceWithin(kDoubleInterruptMs) ? kInterrupted : anyFailed ? 1 : 0;
}

// Replaces the loader with Pelmora, or says why it cannot.
int PlayOneSongInPlace(const LaunchSettings& settings) {
    const PlayHere play = DecidePlayHere(settings, RealSystem());
    if (!play.run) {
        PrintError(play.error);
        return play.exitStatus;
    }
    const ExecPlan pelmora(*play.run, ProcessEnvironment());
    std::fflush(nullptr);
    const int error = pelmora.Exec();
    PrintError(std::string(kPelmoraNotFoundMessage) + " (" + std::strerror(error) + ")");
    return kCannotRun;
}

// Lets the event loop run until the terminal started here has had its watch; tells whether
// it failed at once.
bool TerminalFailedAtOnce(QtTerminalLauncher& terminals) {
    bool failed = false;
    if (terminals.Watching()) {
        QEventLoop watch;
        QObject::connect(&terminals, &QtTerminalLauncher::WatchEnded, &watch,
                         [&watch, &failed](bool failedAtOnce) {
                             failed = failedAtOnce;
                             watch.quit();
                         });
        watch.exec();
    }
    return failed;
}

// The loader itself, run again in a terminal window to play the songs there.
LaunchCommand QueueInATerminal(const std::vector<std::string>& paths, const Song& first) {
    SongSource source(RealSystem());
    const std::optional<SpcTag> tag = source.Tag(first);
    const std::string named = tag && !tag->game.empty() ? tag->game : SongName(first, std::nullopt);
    LaunchCommand command{
        ThisProgram().value_or("pelmora-loader"), {"--play", "--here", "--"}, "Pelmora - " + named};
    command.arguments.insert(command.arguments.end(), paths.begin(), paths.end());
    return command;
}

}  // namespace

void PrintError(const std::string& line) {
    std::fflush(stdout);
    std::fprintf(stderr, "pelmora-loader: %s\n", line.c_str());
}

LoadedSettings SettingsToPlay() {
    return LoadSettings(SettingsFilePath());
}

CollectedSongs SongsToPlay(const LaunchSettings& settings, const std::vector<std::string>& paths) {
    if (paths.empty()) {
        CollectedSongs saved;
        if (!settings.musicFilePath.empty()) {
            saved.songs.push_back({settings.musicFilePath, {}});
        }
        return saved;
    }
    const LibraryArchives archives;
    return CollectSongs(paths, &archives);
}

PlayHere DecidePlayHere(const LaunchSettings& settings, const SystemView& system) {
    const LaunchDecision decision = DecideLaunch(settings, system);
    if (decision.verdict == LaunchVerdict::Ready) {
        return {decision.command, 0, {}};
    }
    const int status = decision.verdict == LaunchVerdict::NoSong ? kNoSong : kCannotRun;
    return {std::nullopt, status, VerdictMessage(decision.verdict)};
}

bool InATerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

int PlayInThisTerminal(const LoadedSettings& loaded, const std::vector<std::string>& paths) {
    TellUnreadableSettings(loaded);
    const CollectedSongs collected = SongsToPlay(loaded.settings, paths);
    TellProblems(collected);
    if (collected.songs.empty()) {
        if (collected.problems.empty()) {
            PrintError(NoSongMessage(paths));
        }
        return kNoSong;
    }
    const LaunchSettings first = WithFirstSong(loaded.settings, collected);
    if (OneSongFile(collected)) {
        return PlayOneSongInPlace(first);
    }
    const PlayHere play = DecidePlayHere(first, RealSystem());
    if (!play.run) {
        PrintError(play.error);
        return play.exitStatus;
    }
    ForegroundSignals signals;
    int status = 0;
    {
        SongSource source(RealSystem());
        status = PlayQueue(signals, loaded.settings, play.run->program, collected.songs, source);
    }  // the songs extracted are gone, however the queue ended
    if (signals.Ending()) {
        signals.EndAsSignalled();
    }
    return status != 0 || collected.problems.empty() ? status : 1;
}

int ListSongs(const LoadedSettings& loaded, const std::vector<std::string>& paths) {
    TellUnreadableSettings(loaded);
    const CollectedSongs collected = SongsToPlay(loaded.settings, paths);
    SongSource source(RealSystem());
    for (std::size_t at = 0; at < collected.songs.size(); ++at) {
        const Song& song = collected.songs[at];
        const std::optional<SpcTag> tag = source.Tag(song);
        PrintLine(ListLine(at + 1, collected.songs.size(),
                           SongSettings(loaded.settings, song.file, tag), song, tag));
    }
    TellProblems(collected);
    if (collected.songs.empty() && collected.problems.empty()) {
        PrintError(NoSongMessage(paths));
    }
    return collected.songs.empty() || !collected.problems.empty() ? kNoSong : 0;
}

std::optional<int> PlayFromTheDesktop(const LaunchSettings& settings,
                                      const std::vector<std::string>& paths,
                                      const DesktopPlayServices& services) {
    const auto tell = [&services](const std::string& text) {
        services.messages.Show(nullptr, QString::fromStdString(text),
                               QString::fromLatin1(kErrorTitle));
    };
    const CollectedSongs collected = SongsToPlay(settings, paths);
    const LaunchDecision decision =
        DecideLaunch(WithFirstSong(settings, collected), services.system);
    if (decision.verdict != LaunchVerdict::Ready) {
        const bool told = collected.songs.empty() && !collected.problems.empty();
        tell(told                      ? collected.problems.front()
             : collected.songs.empty() ? NoSongMessage(paths)
                                       : VerdictMessage(decision.verdict));
        return std::nullopt;
    }
    switch (services.consolePrograms.Start(
        OneSongFile(collected) ? *decision.command
                               : QueueInATerminal(paths, collected.songs.front()))) {
        case StartResult::NotFound:
            tell(kPelmoraNotFoundMessage);
            return std::nullopt;
        case StartResult::Failed:
            return 1;
        case StartResult::Started:
            break;
    }
    return TerminalFailedAtOnce(services.terminals) ? 1 : 0;
}

}  // namespace pelmora
