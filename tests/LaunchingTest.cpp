// The launch sequences: prompt and picker order, cancelled pickers and the failures reported.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Launching.h"
#include "fakes/FakeProgramStarter.h"
#include "fakes/FakeSystem.h"

namespace pelmora {
namespace {

using testing_fakes::FakeProgramStarter;
using testing_fakes::FakeSystem;

// A window stand-in that logs each step and lets a picker choose, cancel or throw.
class RecordingHost : public LaunchHost {
  public:
    // Returns a copy of the current settings, so a launch run sees any path a picker wrote into
    // them.
    LaunchSettings CurrentSettings() const override { return settings; }
    void ShowError(const std::string& text) override { log.push_back("message: " + text); }
    // Each picker writes into its own field of settings, so the next CurrentSettings call returns
    // the picked path.
    void BrowseMainPlayer() override { Pick("pick player", settings.mainPlayerPath); }
    void BrowseSPCFile() override { Pick("pick music", settings.musicFilePath); }
    void BrowseTracker() override { Pick("pick tracker", settings.trackerPath); }
    // Logged as "recompose"; the expected logs show it only after the player and music pickers,
    // never after the tracker picker.
    void RecomposeCommandLine() override { log.push_back("recompose"); }

    LaunchSettings settings;
    std::vector<std::string> log;
    // An empty list changes nothing, so a picker with no answers left acts the same as a cancel.
    std::vector<std::string> picks;  // what each picker answers in turn; "" cancels
    bool pickerThrows = false;

  private:
    // The step is logged before any throw, so a test can see from log.back() which picker failed;
    // a "" answer is still used up but leaves the path as it was.
    void Pick(const std::string& step, std::string& path) {
        log.push_back(step);
        if (pickerThrows) {
            throw std::runtime_error("picker failed");
        }
        if (!picks.empty()) {
            if (!picks.front().empty()) {
                path = picks.front();
            }
            picks.erase(picks.begin());
        }
    }
};

class LaunchingTest : public testing::Test {
  protected:
    // Every run shares one host, starter and system, so settings and logs carry over between runs
    // within a test.
    void Run() { RunMainPlayer(host, starter, system.View()); }

    RecordingHost host;
    FakeProgramStarter starter;
    // Only /opt/pelmora and /b/pelmora are executable files here, and PATH is /a:/b.
    FakeSystem system{{{"PATH", "/a:/b"}}, {"/opt/pelmora", "/b/pelmora"}, {}};
};

// The song path is not among the fake's files and the run still starts, so the song's existence is
// never checked; a second run with unchanged settings gives the same command.
TEST_F(LaunchingTest, BothPathsSetStartsAtOnceAndAgain) {
    host.settings.mainPlayerPath = "/opt/pelmora";
    host.settings.musicFilePath = "/songs/missing.spc";
    Run();
    Run();

    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(starter.started.size(), 2u);
    EXPECT_EQ(starter.started[0], PelmoraLoaderModule::BuildLaunchCommand(host.settings));
    EXPECT_EQ(starter.started[1], starter.started[0]);
}

TEST_F(LaunchingTest, MissingPathsArePromptedPlayerFirstThenMusic) {
    // The first answer goes to the player picker and the second to the music picker, matching the
    // prompt order checked below.
    host.picks = {"/opt/pelmora", "/songs/a.spc"};
    Run();

    const std::vector<std::string> expected{
        std::string("message: ") + kLocatePelmoraMessage, "pick player", "recompose",
        std::string("message: ") + kNoSpcFileMessage,     "pick music",  "recompose"};
    EXPECT_EQ(host.log, expected);
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, "/opt/pelmora");
    EXPECT_EQ(starter.started[0].arguments.back(), "/songs/a.spc");
}

TEST_F(LaunchingTest, CancelledMusicPickerStillStartsWithoutAMusicArgument) {
    host.settings.mainPlayerPath = "/opt/pelmora";
    // Cancelling the music picker leaves the song empty, and the command then ends in "0:00"
    // rather than a song path.
    host.picks = {""};
    Run();

    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].arguments.back(), "0:00");
}

// The player is never started and the settings stay as they were, so a failed lookup clears or
// changes no path.
TEST_F(LaunchingTest, ProgramNotFoundIsReportedOnce) {
    host.settings.mainPlayerPath = "/nowhere/pelmora";
    host.settings.musicFilePath = "/songs/a.spc";
    const LaunchSettings before = host.settings;
    Run();

    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(host.log,
              std::vector<std::string>{std::string("message: ") + kPelmoraNotFoundMessage});
    EXPECT_EQ(host.settings, before);

    // Found, but its start still finds no program to run (it went between the two).
    host.log.clear();
    host.settings.mainPlayerPath = "/opt/pelmora";
    // The program passed the lookup but the starter reports NotFound, and this gives the same
    // message as the lookup failure.
    starter.result = StartResult::NotFound;
    Run();
    EXPECT_EQ(host.log,
              std::vector<std::string>{std::string("message: ") + kPelmoraNotFoundMessage});
}

// After the player picker is cancelled the path is still empty, and the run ends with the
// not-found message instead of prompting again.
TEST_F(LaunchingTest, CancelledPlayerPickerEndsInNotFound) {
    host.settings.musicFilePath = "/songs/a.spc";
    host.picks = {""};
    Run();

    EXPECT_TRUE(starter.started.empty());
    EXPECT_EQ(host.log.back(), std::string("message: ") + kPelmoraNotFoundMessage);
}

TEST_F(LaunchingTest, PelmoraIsStartedAsFoundOnPath) {
    // A bare name is looked up along PATH: /a has no pelmora, so /b/pelmora is the program
    // started.
    host.settings.mainPlayerPath = "pelmora";
    host.settings.musicFilePath = "/songs/a.spc";
    Run();

    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, "/b/pelmora");
    EXPECT_TRUE(host.log.empty());
}

// Each row is one DecideLaunch case, named for gtest through the name field.
struct DecisionCase {
    const char* name;
    std::string player, song;
    LaunchVerdict verdict;
    // When set, it replaces the program in BuildLaunchCommand's result to form the expected
    // command.
    std::string found;  // the program of the command, "" for none
    std::string message;
};

// Only /opt/pelmora and /b/pelmora are executable files; PATH is /a:/b.
const DecisionCase kDecisions[] = {
    {"Ready", "/opt/pelmora", "/s.spc", LaunchVerdict::Ready, "/opt/pelmora", ""},
    {"ReadyOnPath", "pelmora", "/s.spc", LaunchVerdict::Ready, "/b/pelmora", ""},
    {"NotLocated", "", "/s.spc", LaunchVerdict::PelmoraNotLocated, "", kLocatePelmoraMessage},
    {"NotLocatedComesFirst", "", "", LaunchVerdict::PelmoraNotLocated, "", kLocatePelmoraMessage},
    {"NoSong", "/opt/pelmora", "", LaunchVerdict::NoSong, "/opt/pelmora", kNoSpcFileMessage},
    {"NoSongBeforeNotFound", "/nowhere/pelmora", "", LaunchVerdict::NoSong, "", kNoSpcFileMessage},
    {"NotFound", "/nowhere/pelmora", "/s.spc", LaunchVerdict::PelmoraNotFound, "",
     kPelmoraNotFoundMessage},
    {"FolderIsNotFound", "/opt", "/s.spc", LaunchVerdict::PelmoraNotFound, "",
     kPelmoraNotFoundMessage},
    {"RelativeIsNotLookedUp", "bin/pelmora", "/s.spc", LaunchVerdict::PelmoraNotFound, "",
     kPelmoraNotFoundMessage},
};

// The parameter rows are supplied from kDecisions by the INSTANTIATE_TEST_SUITE_P below.
class DecideLaunchTest : public testing::TestWithParam<DecisionCase> {};

// F5's order, the one decision of every start: located, then a song, then found.
TEST_P(DecideLaunchTest, AnswersInF5sOrderWithPelmoraAsFound) {
    const FakeSystem system{{{"PATH", "/a:/b"}}, {"/opt/pelmora", "/b/pelmora"}, {}};
    LaunchSettings settings;
    settings.mainPlayerPath = GetParam().player;
    settings.musicFilePath = GetParam().song;
    // DecideLaunch only reads settings and the system view; no host or starter takes part.
    const LaunchDecision decision = DecideLaunch(settings, system.View());
    EXPECT_EQ(decision.verdict, GetParam().verdict);
    EXPECT_EQ(VerdictMessage(decision.verdict), GetParam().message);
    if (GetParam().found.empty()) {
        EXPECT_FALSE(decision.command);
    } else {
        // For example, "pelmora" with song "/s.spc" should give the command BuildLaunchCommand
        // builds, with its program set to "/b/pelmora".
        LaunchCommand expected = PelmoraLoaderModule::BuildLaunchCommand(settings);
        expected.program = GetParam().found;
        EXPECT_EQ(decision.command, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Verdicts, DecideLaunchTest, testing::ValuesIn(kDecisions),
                         [](const auto& info) { return info.param.name; });

// A Failed start shows no message, and a throwing picker is caught inside the run and shows none
// either.
TEST_F(LaunchingTest, OtherFailuresEndTheRunSilently) {
    host.settings.mainPlayerPath = "/opt/pelmora";
    host.settings.musicFilePath = "/songs/a.spc";
    starter.result = StartResult::Failed;
    EXPECT_NO_THROW(Run());
    EXPECT_TRUE(host.log.empty());

    host.settings.musicFilePath.clear();
    host.pickerThrows = true;
    EXPECT_NO_THROW(Run());
    EXPECT_EQ(host.log.back(), "pick music");
    // The starter records every attempt, even a failed one; the second run stopped at the throwing
    // music picker.
    EXPECT_EQ(starter.started.size(), 1u);  // only the first run reached a start
}

TEST_F(LaunchingTest, TrackerSetStartsWithoutArguments) {
    // A path with a space is passed on whole as the program, with no arguments and an empty third
    // field.
    host.settings.trackerPath = "/usr/bin/my tracker";
    RunTracker(host, starter);

    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], (LaunchCommand{"/usr/bin/my tracker", {}, ""}));
}

TEST_F(LaunchingTest, TrackerMissingIsPromptedThenPicked) {
    // The tracker's path is picked, but unlike the player and music pickers no recompose step
    // follows.
    host.picks = {"/usr/bin/tracker"};
    RunTracker(host, starter);

    EXPECT_EQ(host.log, (std::vector<std::string>{std::string("message: ") + kSelectTrackerMessage,
                                                  "pick tracker"}));
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, "/usr/bin/tracker");
}

TEST_F(LaunchingTest, TrackerCancelledStartsNothingAndSaysNothingMore) {
    host.picks = {""};
    RunTracker(host, starter);

    // Only the prompt and the picker step are logged; a cancel adds no failure message.
    EXPECT_EQ(host.log.size(), 2u);
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(LaunchingTest, TrackerThatCannotStartIsReported) {
    // Unlike the main player, whose Failed start is silent, the tracker reports both NotFound and
    // Failed with one message.
    for (const StartResult failure : {StartResult::NotFound, StartResult::Failed}) {
        host.log.clear();
        host.settings.trackerPath = "/nowhere/tracker";
        starter.result = failure;
        RunTracker(host, starter);
        EXPECT_EQ(host.log,
                  std::vector<std::string>{std::string("message: ") + kTrackerNotFoundMessage});
    }
}

}  // namespace
}  // namespace pelmora
