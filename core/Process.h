// The one place that forks and execs: owned descriptors, exec's arrays, and the three ways the
// loader runs a program (detached, detached under a short watch, and in the foreground).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/PelmoraLoaderModule.h"

namespace pelmora {

enum class StartResult {
    Started,
    NotFound,  // missing, not executable, not a valid executable, a folder, or no program at all
    Failed,    // anything else, such as the system refusing a new process
};

// A file descriptor that is closed when it goes out of scope.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.Release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { Reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release() noexcept;
    void Reset() noexcept;

  private:
    int fd_ = -1;
};

// The shell that runs the terminal's hold script, and a script that lacks a "#!" line.
inline constexpr const char* kShell = "/bin/sh";

// Writes all the bytes, going on after a signal; false when the system refused.
bool WriteAll(int fd, std::string_view bytes);

// Up to `most` bytes of the file from `offset`, as many as it holds there; none when it
// cannot be read.
std::string ReadAt(int fd, std::size_t offset, std::size_t most);

// The two ends of a pipe whose descriptors close on exec; both invalid when none was made.
struct Pipe {
    FileDescriptor read, write;
};
Pipe MakePipe();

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

// While one lives, the loader runs programs in the foreground as a shell does: Ctrl+C and
// Ctrl+\ reach the program that runs, and the loader only counts them rather than dying of
// them; SIGHUP and SIGTERM are passed on to the program and end the run. The signals are
// caught rather than ignored, so that started programs get their default actions. The
// handlers are the process's own, so one lives at a time.
class ForegroundSignals {
  public:
    ForegroundSignals();
    ~ForegroundSignals();
    ForegroundSignals(const ForegroundSignals&) = delete;
    ForegroundSignals& operator=(const ForegroundSignals&) = delete;

    // Runs the program in the foreground and waits for its end; gives its wait status, or
    // nothing when no process could be made.
    std::optional<int> Run(const ExecPlan& plan);

    // How many times Ctrl+C came, and whether the last two came within `milliseconds`.
    int Interrupts() const;
    bool InterruptedTwiceWithin(long long milliseconds) const;

    // SIGHUP or SIGTERM, when one came: the run must end, and end as that signal would.
    std::optional<int> Ending() const;
    // Ends the loader as the ending signal would have, with the loader's own actions restored.
    [[noreturn]] void EndAsSignalled() const;
};

}  // namespace pelmora
