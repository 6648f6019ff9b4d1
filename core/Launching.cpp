/*
 * Decides and performs starts of Pelmora and the tracker. DecideLaunch builds the command whenever
 * FindProgram resolves the player path, then names the first missing thing as the verdict.
 * RunMainPlayer lets the host prompt for missing paths through AskFor, rereads the settings,
 * decides, and hands the command to a ProgramStarter. DetachedStarter looks up bare names on PATH
 * and execs through StartDetached with the current environment entries.
 */
#include "core/Launching.h"

namespace pelmora {
namespace {

// Tells that a path is missing, then opens its picker and recomposes the line.
void AskFor(LaunchHost& host, const char* message, void (LaunchHost::*browse)()) {
    host.ShowError(message);
    (host.*browse)();
    // The line is recomposed after the picker, so the shown line holds the path just chosen.
    host.RecomposeCommandLine();
}

StartResult AskThenStartMainPlayer(LaunchHost& host, ProgramStarter& starter,
                                   const SystemView& system) {
    // The settings are read again after each prompt, since a picker may have changed them.
    if (LacksPelmora(host.CurrentSettings())) {
        AskFor(host, kLocatePelmoraMessage, &LaunchHost::BrowseMainPlayer);
    }
    if (LacksSong(host.CurrentSettings())) {
        AskFor(host, kNoSpcFileMessage, &LaunchHost::BrowseSPCFile);
    }
    // Only a missing command stops the start; a song still missing is simply left out of the
    // arguments.
    const LaunchDecision decision = DecideLaunch(host.CurrentSettings(), system);
    if (!decision.command) {
        return StartResult::NotFound;
    }
    return starter.Start(*decision.command);
}

}  // namespace

bool LacksPelmora(const LaunchSettings& settings) {
    return settings.mainPlayerPath.empty();
}

bool LacksSong(const LaunchSettings& settings) {
    return settings.musicFilePath.empty();
}

LaunchDecision DecideLaunch(const LaunchSettings& settings, const SystemView& system) {
    LaunchDecision decision{LaunchVerdict::Ready, std::nullopt};
    // The command is built whenever the player is found, even without a song, and carries the
    // resolved path in place of the typed one.
    if (const std::optional<std::string> found = FindProgram(settings.mainPlayerPath, system)) {
        decision.command = PelmoraLoaderModule::BuildLaunchCommand(settings);
        decision.command->program = *found;
    }
    // The checks run in this order, so the first missing thing wins: with both paths empty the
    // verdict is PelmoraNotLocated.
    if (LacksPelmora(settings)) {
        decision.verdict = LaunchVerdict::PelmoraNotLocated;
    } else if (LacksSong(settings)) {
        decision.verdict = LaunchVerdict::NoSong;
    } else if (!decision.command) {
        decision.verdict = LaunchVerdict::PelmoraNotFound;
    }
    return decision;
}

std::string VerdictMessage(LaunchVerdict verdict) {
    switch (verdict) {
        case LaunchVerdict::PelmoraNotLocated:
            return kLocatePelmoraMessage;
        case LaunchVerdict::NoSong:
            return kNoSpcFileMessage;
        case LaunchVerdict::PelmoraNotFound:
            return kPelmoraNotFoundMessage;
        case LaunchVerdict::Ready:
            break;
    }
    return {};
}

StartResult DetachedStarter::Start(const LaunchCommand& command) {
    // A path with a slash is exec'd as given, and a wrong one shows up as the exec's own error.
    if (command.program.find('/') != std::string::npos) {
        return StartDetached(ExecPlan(command, environment_.Entries()));
    }
    const std::optional<std::string> program = FindProgram(command.program, system_);
    if (!program) {
        return StartResult::NotFound;
    }
    // A copy keeps the caller's command unchanged.
    LaunchCommand found = command;
    found.program = *program;
    return StartDetached(ExecPlan(found, environment_.Entries()));
}

void RunMainPlayer(LaunchHost& host, ProgramStarter& starter, const SystemView& system) {
    StartResult result = StartResult::Failed;
    try {
        result = AskThenStartMainPlayer(host, starter, system);
    } catch (...) {
        // A failure inside a picker or the start abandons the run without a message.
        return;
    }
    // Only NotFound is reported; Failed ends without a message.
    if (result == StartResult::NotFound) {
        host.ShowError(kPelmoraNotFoundMessage);
    }
}

void RunTracker(LaunchHost& host, ProgramStarter& starter) {
    if (host.CurrentSettings().trackerPath.empty()) {
        host.ShowError(kSelectTrackerMessage);
        host.BrowseTracker();
    }
    // The path is read again after the picker; a cancelled picker leaves it empty and nothing
    // starts.
    const std::string tracker = host.CurrentSettings().trackerPath;
    if (tracker.empty()) {
        return;
    }
    // NotFound and Failed are both reported with the same message.
    if (starter.Start({tracker, {}, ""}) != StartResult::Started) {
        host.ShowError(kTrackerNotFoundMessage);
    }
}

}  // namespace pelmora
