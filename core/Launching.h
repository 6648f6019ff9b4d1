// Starting Pelmora and the tracker: the prompts for missing paths, then a start without a shell.
#pragma once

#include <string>

#include "core/LaunchSettings.h"
#include "core/PelmoraLoaderModule.h"

namespace pelmora {

inline constexpr const char* kErrorTitle = "Doh!";
inline constexpr const char* kLocatePelmoraMessage = "You need to locate Pelmora to run it!";
inline constexpr const char* kNoSpcFileMessage = "No SPC file selected!";
inline constexpr const char* kPelmoraNotFoundMessage =
    "Pelmora/SPC file not found or incorrect executable!";
inline constexpr const char* kSelectTrackerMessage = "You to select the player/tracker executable!";
inline constexpr const char* kTrackerNotFoundMessage =
    "Player/Tracker not found or incorrect executable!";

enum class StartResult {
    Started,
    NotFound,  // missing, not executable, not a valid executable, a folder, or no program at all
    Failed,    // anything else, such as the system refusing a new process
};

// Starts a program detached, so that it outlives the loader; never through a shell.
class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    virtual StartResult Start(const LaunchCommand& command) = 0;
};

// What a launch needs from the window: its values, its "Doh!" box, its pickers and its line.
class LaunchHost {
  public:
    virtual ~LaunchHost() = default;
    virtual LaunchSettings CurrentSettings() const = 0;
    virtual void ShowError(const std::string& text) = 0;
    virtual void BrowseMainPlayer() = 0;
    virtual void BrowseSPCFile() = 0;
    virtual void BrowseTracker() = 0;
    virtual void RecomposeCommandLine() = 0;
};

// Asks for a missing player, then a missing music file, then starts Pelmora. Never throws:
// a start that found no program is reported, every other failure ends the run silently.
void RunMainPlayer(LaunchHost& host, ProgramStarter& starter);

// Asks for a missing tracker, then starts it without arguments; reports a start that failed.
// Nothing is started while the path is still empty.
void RunTracker(LaunchHost& host, ProgramStarter& starter);

}  // namespace pelmora
