#include "core/Launching.h"

namespace pelmora {
namespace {

StartResult PromptThenStartMainPlayer(LaunchHost& host, ProgramStarter& starter) {
    if (host.CurrentSettings().mainPlayerPath.empty()) {
        host.ShowError(kLocatePelmoraMessage);
        host.BrowseMainPlayer();
        host.RecomposeCommandLine();
    }
    if (host.CurrentSettings().musicFilePath.empty()) {
        host.ShowError(kNoSpcFileMessage);
        host.BrowseSPCFile();
        host.RecomposeCommandLine();
    }
    return starter.Start(PelmoraLoaderModule::BuildLaunchCommand(host.CurrentSettings()));
}

}  // namespace

void RunMainPlayer(LaunchHost& host, ProgramStarter& starter) {
    StartResult result = StartResult::Failed;
    try {
        result = PromptThenStartMainPlayer(host, starter);
    } catch (...) {
        // A failure inside a picker or the start abandons the run without a message.
        return;
    }
    if (result == StartResult::NotFound) {
        host.ShowError(kPelmoraNotFoundMessage);
    }
}

void RunTracker(LaunchHost& host, ProgramStarter& starter) {
    if (host.CurrentSettings().trackerPath.empty()) {
        host.ShowError(kSelectTrackerMessage);
        host.BrowseTracker();
    }
    const std::string tracker = host.CurrentSettings().trackerPath;
    if (tracker.empty()) {
        return;
    }
    if (starter.Start({tracker, {}, ""}) != StartResult::Started) {
        host.ShowError(kTrackerNotFoundMessage);
    }
}

}  // namespace pelmora
