// Running real programs: detached starts without a shell and their failures told apart, the
// environment they get, scripts without "#!", and the foreground run's signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "core/Launching.h"
#include "core/Process.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

using testing_support::Slurp;
using testing_support::Spit;

class ProcessTest : public testing::Test {
  protected:
    // An executable file of these bytes.
    std::string Program(const std::string& name, const std::string& text) const {
        const fs::path path = folder / name;
        Spit(path, text);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    // A script that records its arguments, NUL-separated, in `recorded`, written whole at once.
    std::string Recorder(const std::string& name, const std::string& firstLine = "#!/bin/sh\n") {
        return Program(name, firstLine + "for a in \"$@\"; do printf '%s\\0' \"$a\"; done >'" +
                                 (folder / "part").string() + "'\nmv '" +
                                 (folder / "part").string() + "' '" + recorded.string() + "'\n");
    }

    // Waits up to ten seconds for the recorded arguments.
    std::string Recorded() const {
        for (int tries = 0; tries < 1000 && !fs::exists(recorded); ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return Slurp(recorded);
    }

    static std::string Joined(const std::vector<std::string>& arguments) {
        std::string joined;
        for (const std::string& argument : arguments) {
            joined += argument + '\0';
        }
        return joined;
    }

    static bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

    testing_support::ScratchFolder scratch{"pelmora-process"};
    const fs::path folder = scratch.Path();
    const fs::path recorded = folder / "recorded";
};

TEST_F(ProcessTest, DetachedStartGivesTheExactArgumentsAndLeavesNoChild) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"-g", "1", "a b; $HOME \"q\" 'r'.spc", ""},
          std::vector<std::string>{}}) {
        fs::remove(recorded);
        const std::string program = Recorder("player's $(x); `y`.sh");
        EXPECT_EQ(StartDetached(ExecPlan({program, arguments, ""}, ProcessEnvironment())),
                  StartResult::Started);
        EXPECT_EQ(Recorded(), Joined(arguments));
        EXPECT_TRUE(NoChildLeft());
    }
}

// As execvp and every shell do, a file without "#!" and without a known format is a script.
TEST_F(ProcessTest, AScriptWithoutAnInterpreterLineRunsWithSh) {
    const std::string program = Recorder("no-shebang", "");
    EXPECT_EQ(StartDetached(ExecPlan({program, {"x y"}, ""}, ProcessEnvironment())),
              StartResult::Started);
    EXPECT_EQ(Recorded(), Joined({"x y"}));

    ForegroundSignals signals;
    const std::optional<int> status =
        signals.Run(ExecPlan({Program("fails", "exit 7\n"), {}, ""}, ProcessEnvironment()));
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 7);
}

TEST_F(ProcessTest, TheProgramGetsTheGivenEnvironmentOnly) {
    const std::string program =
        Program("env.sh", "#!/bin/sh\n/usr/bin/env >'" + recorded.string() + "'\n");
    ForegroundSignals signals;
    ASSERT_TRUE(signals.Run(ExecPlan({program, {}, ""}, {"PELMORA_X=1", "PATH=/usr/bin:/bin"})));
    const std::string environment = Slurp(recorded);
    EXPECT_NE(environment.find("PELMORA_X=1\n"), std::string::npos);
    EXPECT_EQ(environment.find("HOME="), std::string::npos);
}

TEST_F(ProcessTest, ProgramFilesThatCannotRunAreNotFound) {
    Spit(folder / "plain.txt", "not a program");
    const std::string notExecutable = folder / "plain.txt";
    const StartedEnvironment environment(ProcessEnvironment());
    DetachedStarter starter(RealSystem(), environment);
    for (const std::string& program : {(folder / "absent").string(), notExecutable, folder.string(),
                                       std::string(), std::string("pelmora-no-such-program")}) {
        SCOPED_TRACE(program);
        EXPECT_EQ(starter.Start({program, {"-g", "1"}, ""}), StartResult::NotFound);
        EXPECT_EQ(StartDetached(ExecPlan({program, {}, ""}, {})), StartResult::NotFound);
    }
    EXPECT_EQ(starter.Start({"true", {}, ""}), StartResult::Started);  // looked up on PATH
    EXPECT_TRUE(NoChildLeft());
}

// The foreground run outlives Ctrl+C and counts it, and passes SIGTERM on to the program.
TEST_F(ProcessTest, ForegroundRunCountsInterruptsAndPassesAnEndingOn) {
    ForegroundSignals signals;
    const auto run = [&signals](const std::string& script) {
        return signals.Run(ExecPlan({"/bin/sh", {"-c", script}, ""}, ProcessEnvironment()));
    };
    // Apart, as keys are pressed: a signal sent again before the first was taken is one.
    std::optional<int> status =
        run("sleep 0.1; kill -INT $PPID; sleep 0.1; kill -INT $PPID; sleep 0.1; exit 3");
    ASSERT_TRUE(status);
    EXPECT_EQ(WEXITSTATUS(*status), 3);
    EXPECT_EQ(signals.Interrupts(), 2);
    EXPECT_TRUE(signals.InterruptedTwiceWithin(1000));
    EXPECT_FALSE(signals.Ending());

    status = run("kill -TERM $PPID; sleep 10; exit 0");
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status));
    EXPECT_EQ(WTERMSIG(*status), SIGTERM);
    EXPECT_EQ(signals.Ending(), SIGTERM);
}

// Started without waiting, the program's end and a Ctrl+C each make the wake-up descriptor
// readable, as an event loop needs; a program stopped and continued has not ended.
TEST_F(ProcessTest, AStartedProgramWakesTheLoopWhenItEndsOrASignalComes) {
    ForegroundSignals signals;
    const auto readable = [&signals](int milliseconds) {
        pollfd wake{signals.WakeUps(), POLLIN, 0};
        int ready;
        do {  // the signal that makes it readable also ends the wait early
            ready = poll(&wake, 1, milliseconds);
        } while (ready < 0 && errno == EINTR);
        return ready == 1;
    };
    const std::optional<pid_t> child =
        signals.Start(ExecPlan({"/bin/sh", {"-c", "exec sleep 10"}, ""}, ProcessEnvironment()));
    ASSERT_TRUE(child);
    EXPECT_FALSE(readable(100));
    EXPECT_EQ(signals.Ended(), std::nullopt);
    kill(*child, SIGSTOP);
    kill(*child, SIGCONT);
    kill(getpid(), SIGINT);
    ASSERT_TRUE(readable(5000));
    signals.Woken();
    EXPECT_EQ(signals.Interrupts(), 1);
    EXPECT_EQ(signals.Ended(), std::nullopt);
    kill(*child, SIGTERM);
    ASSERT_TRUE(readable(5000));
    signals.Woken();
    const std::optional<int> status = signals.Ended();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM);
    EXPECT_FALSE(readable(0));
    EXPECT_TRUE(NoChildLeft());
}

TEST(FileDescriptorTest, ClosesOnceAndMovesOwnership) {
    Pipe pipe = MakePipe();
    ASSERT_TRUE(pipe.read && pipe.write);
    const int fd = pipe.read.get();
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    FileDescriptor moved = std::move(pipe.read);
    EXPECT_FALSE(pipe.read);
    EXPECT_EQ(moved.get(), fd);
    moved.Reset();
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

}  // namespace
}  // namespace pelmora
