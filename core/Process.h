// The one place that forks and execs: exec's arrays, and the three ways the loader runs a
// program (detached, detached under a short watch, and in the foreground).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Descriptors.h"
#include "core/LaunchCommand.h"

namespace pelmora {

enum class StartResult {
    Started,
    NotFound,  // missing, not executable, not a valid executable, a folder, or no program at all
    Failed,    // anything else, such as the system refusing a new process
};

// The shell that runs the terminal's hold script, and a script that lacks a "#!" line.
inline constexpr const char* kShell = "/bin/sh";

// A list of strings as the null-terminated array of pointers that execve takes.
class CStringArray {
  public:
    explicit CStringArray(std::vector<std::string> strings);
    char* const* data() const { return pointers_.data(); }

  private:
    std::vector<std::string> strings_;
    std::vector<char*> pointers_;
};

// A program's exec, prepared before any fork so that the child has only to call exec: the
// program (a path), its arguments and environment as the arrays execve takes, and the same
// program handed to /bin/sh, which is how execvp and every shell run a script without "#!".
class ExecPlan {
  public:
    ExecPlan(const LaunchCommand& command, std::vector<std::string> environment);

    // Replaces this process with the program; returns only when that failed, with errno.
    // Async-signal-safe, so a child may call it between fork and exec.
    int Exec() const noexcept;

  private:
    std::string program_;
    CStringArray arguments_, environment_, asShellScript_;
};

// The environment that started programs get: the one the loader was started with, which
// main() keeps before it sets variables for its own start-up. It holds the desktop's launch
// feedback (DESKTOP_STARTUP_ID, XDG_ACTIVATION_TOKEN) until DropLaunchFeedback: that belongs
// to the window the desktop started, and a program the window starts must neither end it
// nor take it over. Every starter reads the one object at each start, so it cannot be copied.
class StartedEnvironment {
  public:
    explicit StartedEnvironment(std::vector<std::string> entries) : entries_(std::move(entries)) {}
    StartedEnvironment(const StartedEnvironment&) = delete;
    StartedEnvironment& operator=(const StartedEnvironment&) = delete;

    // From now on, started programs do not get the desktop's launch feedback.
    void DropLaunchFeedback();
    // As "NAME=value" entries.
    const std::vector<std::string>& Entries() const { return entries_; }

  private:
    std::vector<std::string> entries_;
};

// Starts the program detached: it runs in a session of its own and belongs to no process of
// the loader's, so it outlives the loader and leaves no zombie. Waits only for its exec.
// NotFound when the exec failed for the file itself, Failed when no process could be made.
StartResult StartDetached(const ExecPlan& plan);

// How a watched program fared in its first moments.
struct WatchReport {
    int ended = 0;       // 1 when it ended within the watch
    int waitStatus = 0;  // how it ended, as waitpid tells it
};

// A program started under a watcher process, which waits a moment for it, then writes a
// WatchReport to `report`, ends, and leaves the program to itself.
struct Watch {
    FileDescriptor report;
    pid_t watcher = -1;
};

// Starts the program detached as StartDetached does, under a watcher that waits up to
// watchMs for it. Nothing when no process could be made.
std::optional<Watch> StartWatched(const ExecPlan& plan, int watchMs);

// Reads the watcher's report, once it can be read, and reaps the watcher.
std::optional<WatchReport> EndWatch(Watch& watch);

// Whether a watched program failed at once: it ended within the watch, and not with 0, which
// a terminal gives when it has handed the command to a server.
bool FailedAtOnce(const WatchReport& report);

// Whether a program's wait status is an exit with status 0.
bool EndedWell(int waitStatus);
// How a program ended, for a line that names it: "was stopped by signal N", or `ended` and
// " with status N".
std::string HowItEnded(int waitStatus, std::string_view ended = "ended");

// While one lives, the loader runs programs in the foreground as a shell does: Ctrl+C and
// Ctrl+\ reach the program that runs, and the loader only counts them rather than dying of
// them; SIGHUP and SIGTERM are passed on to the program and end the run. The signals are
// caught rather than ignored, so that started programs get their default actions. Every
// signal caught, and the end of the program (SIGCHLD), also makes a file descriptor readable,
// so that an event loop wakes for them without polling. The handlers are the process's own,
// so one lives at a time.
class ForegroundSignals {
  public:
    ForegroundSignals();
    ~ForegroundSignals();
    ForegroundSignals(const ForegroundSignals&) = delete;
    ForegroundSignals& operator=(const ForegroundSignals&) = delete;

    // Runs the program in the foreground and waits for its end; gives its wait status, or
    // nothing when no process could be made.
    std::optional<int> Run(const ExecPlan& plan);

    // Starts the program in the foreground and returns at once: its process, or nothing
    // when none could be made. A signal that came as it started is passed on to it.
    std::optional<pid_t> Start(const ExecPlan& plan);
    // The wait status of the program started, once it has ended; nothing while it runs.
    std::optional<int> Ended();

    // Readable after a signal came or the program ended; Woken() empties it.
    int WakeUps() const;
    void Woken() const;

    // How many times Ctrl+C came, and whether the last two came within `milliseconds`.
    int Interrupts() const;
    bool InterruptedTwiceWithin(long long milliseconds) const;

    // SIGHUP or SIGTERM, when one came: the run must end, and end as that signal would.
    std::optional<int> Ending() const;
    // Ends the loader as the ending signal would have, with the loader's own actions restored.
    [[noreturn]] void EndAsSignalled() const;

  private:
    Pipe wake_;
    pid_t child_ = -1;
};

}  // namespace pelmora
