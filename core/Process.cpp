#include "core/Process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "core/System.h"

namespace pelmora {
namespace {

long long MonotonicMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// Exec failures that lie with the program file: it is missing, a folder, not executable, or
// neither a program nor a script that /bin/sh can run.
bool IsProgramFileError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
        case EISDIR:
        case EACCES:
        case EPERM:
        case ENOEXEC:
        case ELOOP:
        case ENAMETOOLONG:
        case ETXTBSY:
            return true;
        default:
            return false;
    }
}

pid_t WaitForChild(pid_t child, int& status) {
    pid_t ended;
    do {
        ended = waitpid(child, &status, 0);
    } while (ended < 0 && errno == EINTR);
    return ended;
}

// One read, made again when a signal came first: what a child wrote to a pipe in one write.
ssize_t ReadOnce(int fd, void* into, std::size_t size) {
    ssize_t got;
    do {
        got = read(fd, into, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// Every signal held back in this thread while one lives, across a fork: the child then never
// runs a handler of the loader's before it has set its own to the defaults, as a spawn does,
// and a signal that came meanwhile acts on it as on the program it runs.
class SignalsHeldAcrossFork {
  public:
    SignalsHeldAcrossFork() {
        sigset_t all;
        sigfillset(&all);
        pthread_sigmask(SIG_BLOCK, &all, &previous_);
    }
    ~SignalsHeldAcrossFork() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeldAcrossFork(const SignalsHeldAcrossFork&) = delete;
    SignalsHeldAcrossFork& operator=(const SignalsHeldAcrossFork&) = delete;

  private:
    sigset_t previous_;
};

// A child process, forked with every signal held back.
pid_t ForkHoldingSignals() {
    const SignalsHeldAcrossFork held;
    return fork();
}

// ---- The child side of a fork ------------------------------------------------------------
// Everything from here to the end of the block runs between fork and exec, in a copy of a
// process that may have had other threads: only async-signal-safe calls (no allocation, no
// locks, no stdio), and _exit rather than exit.

// Signals as a freshly started program expects them: default actions, then nothing blocked.
// The loader forks with every signal held back, so none of its handlers runs here.
void ChildResetsSignals() noexcept {
    struct sigaction fresh {};
    fresh.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        sigaction(signal, &fresh, nullptr);  // fails harmlessly for SIGKILL and SIGSTOP
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Execs the program, or writes why it could not to `errorFd` and ends with 127, as a shell
// ends for a command it cannot run.
[[noreturn]] void ChildExecs(const ExecPlan& plan, int errorFd) noexcept {
    ChildResetsSignals();
    const int error = plan.Exec();
    if (errorFd >= 0) {
        [[maybe_unused]] const ssize_t written = write(errorFd, &error, sizeof error);
    }
    _exit(127);
}

// The middle process of a detached start: a new session, the program forked off in it, and
// an end at once, so that the program belongs to no process of the loader's.
[[noreturn]] void ChildStartsDetached(const ExecPlan& plan, int errorFd) noexcept {
    setsid();
    const pid_t program = fork();
    if (program == 0) {
        ChildExecs(plan, errorFd);
    }
    _exit(program < 0 ? 1 : 0);
}

// The watcher: starts the program in a new session, waits up to watchMs for it without
// blocking in the kernel for longer than a short pause, writes the report and ends.
[[noreturn]] void ChildWatches(const ExecPlan& plan, int reportFd, int watchMs) noexcept {
    setsid();
    const pid_t program = fork();
    if (program == 0) {
        close(reportFd);
        ChildExecs(plan, -1);
    }
    WatchReport report{1, 127 << 8};  // a program that could not be forked failed at once
    if (program > 0) {
        report.ended = 0;
        const long long until = MonotonicMilliseconds() + watchMs;
        const timespec pause{0, 20 * 1000 * 1000};
        while (MonotonicMilliseconds() < until) {
            int status = 0;
            if (waitpid(program, &status, WNOHANG) == program) {
                report = {1, status};
                break;
            }
            nanosleep(&pause, nullptr);
        }
    }
    [[maybe_unused]] const ssize_t written = write(reportFd, &report, sizeof report);
    _exit(0);
}

// ---- End of the child side ---------------------------------------------------------------

// What the foreground's signal handlers share with the loader: plain atomics, which a
// handler may touch.
std::atomic<int> gInterrupts{0};
std::atomic<long long> gLastInterrupt{0}, gInterruptBefore{0};
std::atomic<int> gEnding{0};
std::atomic<pid_t> gForegroundChild{0};
std::atomic<int> gWakeFd{-1};
static_assert(std::atomic<long long>::is_always_lock_free &&
              std::atomic<pid_t>::is_always_lock_free);

// Wakes the event loop that waits on the pipe; a full pipe has woken it already.
void Wake() {
    const int errorBefore = errno;
    if (const int fd = gWakeFd.load(); fd >= 0) {
        [[maybe_unused]] const ssize_t written = write(fd, "!", 1);
    }
    errno = errorBefore;
}

void OnInterrupt(int) {
    gInterruptBefore.store(gLastInterrupt.load());
    gLastInterrupt.store(MonotonicMilliseconds());
    gInterrupts.fetch_add(1);
    Wake();
}

void OnQuit(int) {}

void OnEnding(int signal) {
    gEnding.store(signal);
    if (const pid_t child = gForegroundChild.load(); child > 0) {
        kill(child, signal);
    }
    Wake();
}

void OnChildEnded(int) {
    Wake();
}

// The signals a foreground run catches, each with its handler.
constexpr struct {
    int signal;
    void (*handler)(int);
} kForegroundHandlers[] = {
    {SIGINT, OnInterrupt}, {SIGQUIT, OnQuit},       {SIGHUP, OnEnding},
    {SIGTERM, OnEnding},   {SIGCHLD, OnChildEnded},
};
struct sigaction gPreviousActions[std::size(kForegroundHandlers)];

}  // namespace

CStringArray::CStringArray(std::vector<std::string> strings) : strings_(std::move(strings)) {
    for (std::string& text : strings_) {
        pointers_.push_back(text.data());
    }
    pointers_.push_back(nullptr);
}

namespace {

std::vector<std::string> ArgumentVector(const LaunchCommand& command, bool asShellScript) {
    std::vector<std::string> argv;
    if (asShellScript) {
        argv.emplace_back("sh");
    }
    argv.push_back(command.program);
    argv.insert(argv.end(), command.arguments.begin(), command.arguments.end());
    return argv;
}

}  // namespace

ExecPlan::ExecPlan(const LaunchCommand& command, std::vector<std::string> environment)
    : program_(command.program),
      arguments_(ArgumentVector(command, false)),
      environment_(std::move(environment)),
      asShellScript_(ArgumentVector(command, true)) {}

int ExecPlan::Exec() const noexcept {
    execve(program_.c_str(), arguments_.data(), environment_.data());
    if (errno == ENOEXEC) {
        // No "#!" line and no known format: a shell script, as execvp and shells take it.
        execve(kShell, asShellScript_.data(), environment_.data());
        errno = ENOEXEC;
    }
    return errno;
}

void StartedEnvironment::DropLaunchFeedback() {
    entries_ = WithoutLaunchFeedback(std::move(entries_));
}

StartResult StartDetached(const ExecPlan& plan) {
    Pipe execError = MakePipe();
    if (!execError.read) {
        return StartResult::Failed;
    }
    const pid_t middle = ForkHoldingSignals();
    if (middle == 0) {
        ChildStartsDetached(plan, execError.write.get());
    }
    execError.write.Reset();
    if (middle < 0) {
        return StartResult::Failed;
    }
    int status = 0;
    if (WaitForChild(middle, status) != middle || !EndedWell(status)) {
        return StartResult::Failed;
    }
    // The write end closes at the program's exec; an errno arrives only when it failed.
    int error = 0;
    const ssize_t got = ReadOnce(execError.read.get(), &error, sizeof error);
    if (got == 0) {
        return StartResult::Started;
    }
    return got == sizeof error && IsProgramFileError(error) ? StartResult::NotFound
                                                            : StartResult::Failed;
}

std::optional<Watch> StartWatched(const ExecPlan& plan, int watchMs) {
    Pipe report = MakePipe();
    if (!report.read) {
        return std::nullopt;
    }
    const pid_t watcher = ForkHoldingSignals();
    if (watcher == 0) {
        ChildWatches(plan, report.write.get(), watchMs);
    }
    if (watcher < 0) {
        return std::nullopt;
    }
    return Watch{std::move(report.read), watcher};
}

std::optional<WatchReport> EndWatch(Watch& watch) {
    WatchReport report;
    const ssize_t got = ReadOnce(watch.report.get(), &report, sizeof report);
    watch.report.Reset();
    int status = 0;
    WaitForChild(watch.watcher, status);  // it ends right after its report
    return got == sizeof report ? std::optional(report) : std::nullopt;
}

bool FailedAtOnce(const WatchReport& report) {
    return report.ended != 0 && !EndedWell(report.waitStatus);
}

bool EndedWell(int waitStatus) {
    return WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == 0;
}

std::string HowItEnded(int waitStatus, std::string_view ended) {
    return WIFSIGNALED(waitStatus)
               ? "was stopped by signal " + std::to_string(WTERMSIG(waitStatus))
               : std::string(ended) + " with status " + std::to_string(WEXITSTATUS(waitStatus));
}

ForegroundSignals::ForegroundSignals() {
    gInterrupts = 0;
    gLastInterrupt = gInterruptBefore = 0;
    gEnding = 0;
    wake_ = MakePipe(O_NONBLOCK);
    gWakeFd = wake_.write.get();
    for (std::size_t at = 0; at < std::size(kForegroundHandlers); ++at) {
        struct sigaction action {};
        action.sa_handler = kForegroundHandlers[at].handler;
        // A program stopped (paused, or by the terminal) is no end of it.
        action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
        sigemptyset(&action.sa_mask);
        sigaction(kForegroundHandlers[at].signal, &action, &gPreviousActions[at]);
    }
}

ForegroundSignals::~ForegroundSignals() {
    for (std::size_t at = 0; at < std::size(kForegroundHandlers); ++at) {
        sigaction(kForegroundHandlers[at].signal, &gPreviousActions[at], nullptr);
    }
    gWakeFd = -1;
}

std::optional<int> ForegroundSignals::Run(const ExecPlan& plan) {
    const std::optional<pid_t> child = Start(plan);
    if (!child) {
        return std::nullopt;
    }
    int status = 0;
    const pid_t ended = WaitForChild(*child, status);
    gForegroundChild = 0;
    child_ = -1;
    return ended == *child ? std::optional(status) : std::nullopt;
}

std::optional<pid_t> ForegroundSignals::Start(const ExecPlan& plan) {
    const int interruptsBefore = gInterrupts.load();
    {
        const SignalsHeldAcrossFork held;
        child_ = fork();
        if (child_ == 0) {
            ChildExecs(plan, -1);
        }
        gForegroundChild = child_ > 0 ? child_ : 0;
    }  // a signal held back meanwhile now reaches the handlers, which pass it on to the child
    if (child_ < 0) {
        return std::nullopt;
    }
    // What came before the program could get it is passed on here: an ending, and a Ctrl+C
    // pressed as it started, which was meant for it.
    if (const int ending = gEnding.load(); ending != 0) {
        kill(child_, ending);
    }
    if (gInterrupts.load() != interruptsBefore) {
        kill(child_, SIGINT);
    }
    return child_;
}

std::optional<int> ForegroundSignals::Ended() {
    int status = 0;
    if (child_ <= 0 || waitpid(child_, &status, WNOHANG) != child_) {
        return std::nullopt;
    }
    gForegroundChild = 0;
    child_ = -1;
    return status;
}

int ForegroundSignals::WakeUps() const {
    return wake_.read.get();
}

void ForegroundSignals::Woken() const {
    char drained[64];
    while (read(wake_.read.get(), drained, sizeof drained) > 0) {
    }
}

int ForegroundSignals::Interrupts() const {
    return gInterrupts.load();
}

bool ForegroundSignals::InterruptedTwiceWithin(long long milliseconds) const {
    return gInterrupts.load() >= 2 &&
           gLastInterrupt.load() - gInterruptBefore.load() <= milliseconds;
}

std::optional<int> ForegroundSignals::Ending() const {
    const int ending = gEnding.load();
    return ending != 0 ? std::optional(ending) : std::nullopt;
}

void ForegroundSignals::EndAsSignalled() const {
    const int signal = gEnding.load();
    struct sigaction fresh {};
    fresh.sa_handler = SIG_DFL;
    sigaction(signal, &fresh, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace pelmora
