#include "app/Play.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <QCoreApplication>

#include "app/Mpris.h"
#include "app/Output.h"
#include "app/QueuePlayer.h"
#include "core/Text.h"
#include "soundtrack/Archives.h"
#include "soundtrack/SongLength.h"
#include "soundtrack/SongLines.h"
#include "soundtrack/SongSource.h"
#include "soundtrack/SongTags.h"

namespace pelmora {
namespace {

constexpr int kCannotRun = 127;
constexpr int kNoSong = 2;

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

// The settings with the first song as the music file, for the launch decision; a song of an
// archive, which is not yet extracted, stands as the archive.
LaunchSettings WithFirstSong(LaunchSettings settings, const CollectedSongs& collected) {
    settings.musicFilePath = collected.songs.empty() ? "" : collected.songs.front().file;
    return settings;
}

// Whether the songs are one song file alone, not repeated, which plays exactly as F5 plays
// it; anything else is a queue (one song repeated is a queue of one).
bool PlaysAsF5Does(const CollectedSongs& collected, QueueOptions options) {
    return collected.songs.size() == 1 && collected.songs.front().member.empty() &&
           collected.problems.empty() && !options.repeat;
}

// The status a refusal in a terminal ends with: 2 for no song; 127 for a Pelmora that is
// not located or cannot be run, as a shell ends for a command it cannot run.
int RefusalStatus(LaunchVerdict verdict) {
    return verdict == LaunchVerdict::NoSong ? kNoSong : kCannotRun;
}

// Whether the refusal is that the names given hold no song, and the lines about what could
// not be read in them said so already.
bool ToldAlready(LaunchVerdict verdict, const CollectedSongs& collected) {
    return verdict == LaunchVerdict::NoSong && !collected.problems.empty();
}

// Why Pelmora does not start for these songs: F5's message, but for names given that hold
// no song, the first thing that could not be read in them, or that they hold none.
std::string WhyNotStarted(LaunchVerdict verdict, const CollectedSongs& collected,
                          const std::vector<std::string>& paths) {
    if (verdict != LaunchVerdict::NoSong || paths.empty()) {
        return VerdictMessage(verdict);
    }
    if (ToldAlready(verdict, collected)) {
        return collected.problems.front();
    }
    return paths.size() == 1 ? NamedProblem(paths.front(), "no song in it")
                             : "no song in any of the names given";
}

// Plays the songs one after another in the foreground of this terminal, with the user's
// settings and Pelmora as found, as a player the desktop's controls can steer where there is
// a session bus.
int PlayQueue(const LaunchSettings& settings, const std::string& pelmora, std::vector<Song> songs,
              QueueOptions options) {
    static int argc = 1;
    static char name[] = "pelmora-loader";
    static char* argv[] = {name, nullptr};
    ForegroundSignals signals;
    if (signals.WakeUps() < 0) {
        PrintError(std::string("the songs cannot be waited for: ") + std::strerror(errno));
        return 1;
    }
    int status = 0;
    {
        std::optional<QCoreApplication> application;
        QueuePlayer queue(std::move(songs), settings, pelmora, options, signals);
        // The music comes first; then Qt, and the queue on the bus.
        queue.Start();
        application.emplace(argc, argv);
        std::string problem;
        const MprisPlayer player(queue, problem);
        if (!problem.empty()) {
            PrintError(problem);
        }
        status = queue.Play();
    }  // the songs extracted are gone, however the queue ended
    if (signals.Ending()) {
        signals.EndAsSignalled();
    }
    return status;
}

// Replaces the loader with Pelmora, or says why it cannot.
int PlayOneSongInPlace(const LaunchCommand& pelmora) {
    const ExecPlan plan(pelmora, ProcessEnvironment());
    std::fflush(nullptr);
    const int error = plan.Exec();
    PrintError(std::string(kPelmoraNotFoundMessage) + " (" + std::strerror(error) + ")");
    return kCannotRun;
}

// The loader itself, run again in a terminal window to play the songs there as asked.
LaunchCommand QueueInATerminal(const std::vector<std::string>& paths, const Song& first,
                               QueueOptions options) {
    SongSource source(RealSystem());
    const std::optional<SpcTag> tag = source.Tag(first);
    const std::string named = tag && !tag->game.empty() ? tag->game : SongName(first, std::nullopt);
    LaunchCommand command{
        ThisProgram().value_or("pelmora-loader"), {"--play", "--here"}, "Pelmora - " + named};
    if (options.shuffle) {
        command.arguments.emplace_back("--shuffle");
    }
    if (options.repeat) {
        command.arguments.emplace_back("--repeat");
    }
    command.arguments.emplace_back("--");
    command.arguments.insert(command.arguments.end(), paths.begin(), paths.end());
    return command;
}

}  // namespace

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

std::string WhyNoSong(const CollectedSongs& collected, const std::vector<std::string>& paths) {
    return WhyNotStarted(LaunchVerdict::NoSong, collected, paths);
}

std::optional<CollectedSongs> SongsForTheSetWindow(const std::vector<std::string>& paths) {
    CollectedSongs collected = SongsToPlay({}, paths);
    TellProblems(collected);
    if (collected.songs.empty()) {
        if (collected.problems.empty()) {
            PrintError(WhyNoSong(collected, paths));
        }
        return std::nullopt;
    }
    return collected;
}

PlayHere DecidePlayHere(const LaunchSettings& settings, const SystemView& system) {
    const LaunchDecision decision = DecideLaunch(settings, system);
    if (decision.verdict == LaunchVerdict::Ready) {
        return {decision.command, 0, {}};
    }
    return {std::nullopt, RefusalStatus(decision.verdict), VerdictMessage(decision.verdict)};
}

bool InATerminal() {
    return ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
}

int PlayInThisTerminal(const LoadedSettings& loaded, const std::vector<std::string>& paths,
                       QueueOptions options) {
    TellUnreadableSettings(loaded);
    CollectedSongs collected = SongsToPlay(loaded.settings, paths);
    TellProblems(collected);
    const LaunchDecision decision =
        DecideLaunch(WithFirstSong(loaded.settings, collected), RealSystem());
    if (decision.verdict != LaunchVerdict::Ready) {
        if (!ToldAlready(decision.verdict, collected)) {
            PrintError(WhyNotStarted(decision.verdict, collected, paths));
        }
        return RefusalStatus(decision.verdict);
    }
    if (PlaysAsF5Does(collected, options)) {
        return PlayOneSongInPlace(*decision.command);
    }
    const int status =
        PlayQueue(loaded.settings, decision.command->program, std::move(collected.songs), options);
    return status != 0 || collected.problems.empty() ? status : 1;
}

int ListSongs(const LoadedSettings& loaded, const std::vector<std::string>& paths) {
    TellUnreadableSettings(loaded);
    const CollectedSongs collected = SongsToPlay(loaded.settings, paths);
    std::vector<SongTag> tags(collected.songs.size());
    ArchiveLimits limits;
    ReadSongTags(collected.songs, {limits, {}},
                 [&tags](std::size_t place, SongTag tag) { tags[place] = std::move(tag); });
    bool unreadable = false;
    for (std::size_t at = 0; at < collected.songs.size(); ++at) {
        const Song& song = collected.songs[at];
        if (!tags[at].problem.empty()) {
            PrintError(tags[at].problem);
            unreadable = true;
            continue;
        }
        PrintLine(ListLine(at + 1, collected.songs.size(),
                           SongSettings(loaded.settings, song.file, tags[at].tag), song,
                           tags[at].tag));
    }
    TellProblems(collected);
    if (collected.songs.empty() && collected.problems.empty()) {
        PrintError(WhyNoSong(collected, paths));
    }
    return collected.songs.empty() || !collected.problems.empty() || unreadable ? kNoSong : 0;
}

std::optional<int> PlayFromTheDesktop(const LaunchSettings& settings,
                                      const std::vector<std::string>& paths, QueueOptions options,
                                      const DesktopPlayServices& services) {
    const CollectedSongs collected = SongsToPlay(settings, paths);
    const LaunchDecision decision =
        DecideLaunch(WithFirstSong(settings, collected), services.system);
    if (decision.verdict != LaunchVerdict::Ready) {
        services.tell(WhyNotStarted(decision.verdict, collected, paths));
        return std::nullopt;
    }
    switch (services.consolePrograms.Start(
        PlaysAsF5Does(collected, options)
            ? *decision.command
            : QueueInATerminal(paths, collected.songs.front(), options))) {
        case StartResult::NotFound:
            services.tell(kPelmoraNotFoundMessage);
            return std::nullopt;
        case StartResult::Failed:
            return 1;
        case StartResult::Started:
            break;
    }
    return services.terminals.AwaitWatches() ? 1 : 0;
}

}  // namespace pelmora
