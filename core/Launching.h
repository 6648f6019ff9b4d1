// Starting Pelmora and the tracker: whether Pelmora can start, the prompts for missing paths,
// then a start without a shell.
#pragma once

#include <optional>
#include <string>

#include "core/LaunchSettings.h"
#include "core/PelmoraLoaderModule.h"
#include "core/Process.h"
#include "core/System.h"

namespace pelmora {

inline constexpr const char* kErrorTitle = "Doh!";
inline constexpr const char* kLocatePelmoraMessage = "You need to locate Pelmora to run it!";
inline constexpr const char* kNoSpcFileMessage = "No SPC file selected!";
inline constexpr const char* kPelmoraNotFoundMessage =
    "Pelmora/SPC file not found or incorrect executable!";
inline constexpr const char* kSelectTrackerMessage = "You to select the player/tracker executable!";
inline constexpr const char* kTrackerNotFoundMessage =
    "Player/Tracker not found or incorrect executable!";

// What stands between the settings and a start of Pelmora, in the order F5 checks it.
enum class LaunchVerdict {
    PelmoraNotLocated,  // no path to Pelmora at all
    NoSong,             // no music file
    PelmoraNotFound,    // the path names no executable file, and no program on PATH
    Ready,
};

struct LaunchDecision {
    LaunchVerdict verdict;
    // F5's command with Pelmora's path as found, whenever it is found, also without a song.
    std::optional<LaunchCommand> command;
};

// The paths that F5 asks for when they are missing, and that a start needs.
bool LacksPelmora(const LaunchSettings& settings);
bool LacksSong(const LaunchSettings& settings);

// Whether Pelmora can start with these settings: the one decision of F5 and every start
// without the window, which differ only in how they tell the answer.
LaunchDecision DecideLaunch(const LaunchSettings& settings, const SystemView& system);

// The "Doh!" text that tells a verdict; empty for Ready.
std::string VerdictMessage(LaunchVerdict verdict);

// Starts a program detached, so that it outlives the loader; never through a shell.
class ProgramStarter {
  public:
    virtual ~ProgramStarter() = default;
    virtual StartResult Start(const LaunchCommand& command) = 0;
};

// Starts a program directly, in a session of its own, with the environment as it stands at
// each start. A program with a "/" is started as it is, as the launch decision found it; a
// bare name, the tracker's, is looked up on PATH.
class DetachedStarter : public ProgramStarter {
  public:
    DetachedStarter(SystemView system, const StartedEnvironment& environment)
        : system_(std::move(system)), environment_(environment) {}
    StartResult Start(const LaunchCommand& command) override;

  private:
    SystemView system_;
    const StartedEnvironment& environment_;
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

// Asks for a missing player, then a missing music file, then starts Pelmora as found. Never
// throws: a Pelmora that cannot be found is reported, every other failure ends the run
// silently. A song still missing after its picker leaves the song out, as the line shows.
void RunMainPlayer(LaunchHost& host, ProgramStarter& starter, const SystemView& system);

// Asks for a missing tracker, then starts it without arguments; reports a start that failed.
// Nothing is started while the path is still empty.
void RunTracker(LaunchHost& host, ProgramStarter& starter);

}  // namespace pelmora
