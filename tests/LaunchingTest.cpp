// The launch sequences: prompt and picker order, cancelled pickers and the failures reported.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Launching.h"
#include "fakes/FakeProgramStarter.h"

namespace pelmora {
namespace {

using testing_fakes::FakeProgramStarter;

// A window stand-in that logs each step and lets a picker choose, cancel or throw.
class RecordingHost : public LaunchHost {
  public:
    LaunchSettings CurrentSettings() const override { return settings; }
    void ShowError(const std::string& text) override { log.push_back("message: " + text); }
    void BrowseMainPlayer() override { Pick("pick player", settings.mainPlayerPath); }
    void BrowseSPCFile() override { Pick("pick music", settings.musicFilePath); }
    void BrowseTracker() override { Pick("pick tracker", settings.trackerPath); }
    void RecomposeCommandLine() override { log.push_back("recompose"); }

    LaunchSettings settings;
    std::vector<std::string> log;
    std::vector<std::string> picks;  // what each picker answers in turn; "" cancels
    bool pickerThrows = false;

  private:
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
    RecordingHost host;
    FakeProgramStarter starter;
};

TEST_F(LaunchingTest, BothPathsSetStartsAtOnceAndAgain) {
    host.settings.mainPlayerPath = "/opt/pelmora";
    host.settings.musicFilePath = "/songs/missing.spc";
    RunMainPlayer(host, starter);
    RunMainPlayer(host, starter);

    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(starter.started.size(), 2u);
    EXPECT_EQ(starter.started[0], PelmoraLoaderModule::BuildLaunchCommand(host.settings));
    EXPECT_EQ(starter.started[1], starter.started[0]);
}

TEST_F(LaunchingTest, MissingPathsArePromptedPlayerFirstThenMusic) {
    host.picks = {"/opt/pelmora", "/songs/a.spc"};
    RunMainPlayer(host, starter);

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
    host.picks = {""};
    RunMainPlayer(host, starter);

    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].arguments.back(), "0:00");
}

TEST_F(LaunchingTest, ProgramNotFoundIsReportedOnce) {
    host.settings.mainPlayerPath = "/nowhere/pelmora";
    host.settings.musicFilePath = "/songs/a.spc";
    starter.result = StartResult::NotFound;
    const LaunchSettings before = host.settings;
    RunMainPlayer(host, starter);

    EXPECT_EQ(host.log,
              std::vector<std::string>{std::string("message: ") + kPelmoraNotFoundMessage});
    EXPECT_EQ(host.settings, before);
}

TEST_F(LaunchingTest, CancelledPlayerPickerEndsInNotFound) {
    host.settings.musicFilePath = "/songs/a.spc";
    starter.result = StartResult::NotFound;
    host.picks = {""};
    RunMainPlayer(host, starter);

    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0].program, "");
    EXPECT_EQ(host.log.back(), std::string("message: ") + kPelmoraNotFoundMessage);
}

TEST_F(LaunchingTest, OtherFailuresEndTheRunSilently) {
    host.settings.mainPlayerPath = "/opt/pelmora";
    host.settings.musicFilePath = "/songs/a.spc";
    starter.result = StartResult::Failed;
    EXPECT_NO_THROW(RunMainPlayer(host, starter));
    EXPECT_TRUE(host.log.empty());

    host.settings.musicFilePath.clear();
    host.pickerThrows = true;
    EXPECT_NO_THROW(RunMainPlayer(host, starter));
    EXPECT_EQ(host.log.back(), "pick music");
    EXPECT_EQ(starter.started.size(), 1u);  // only the first run reached a start
}

TEST_F(LaunchingTest, TrackerSetStartsWithoutArguments) {
    host.settings.trackerPath = "/usr/bin/my tracker";
    RunTracker(host, starter);

    EXPECT_TRUE(host.log.empty());
    ASSERT_EQ(starter.started.size(), 1u);
    EXPECT_EQ(starter.started[0], (LaunchCommand{"/usr/bin/my tracker", {}, ""}));
}

TEST_F(LaunchingTest, TrackerMissingIsPromptedThenPicked) {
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

    EXPECT_EQ(host.log.size(), 2u);
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(LaunchingTest, TrackerThatCannotStartIsReported) {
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
