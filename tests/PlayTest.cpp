// --play from a terminal: what runs, or which status and line end the loader, for the
// settings as the window takes them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/Play.h"

namespace pelmora {
namespace {

// PATH is /bin, and the executable files are these alone.
SystemView FakeSystem(const std::set<std::string>& executables) {
    // PATH is the only variable answered, and only the listed paths count as executable; the third
    // function answers nothing for any input and the last member is null.
    return {[](const std::string& name) -> std::optional<std::string> {
                return name == "PATH" ? std::optional<std::string>("/bin") : std::nullopt;
            },
            [executables](const std::string& path) { return executables.count(path) > 0; },
            [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, nullptr};
}

// A bare player name that must be found on PATH, and a song path with shell characters; voice 2 is
// checked so the arguments carry -d.
LaunchSettings Playable() {
    LaunchSettings settings;
    settings.mainPlayerPath = "pelmora";
    settings.musicFilePath = "/songs/a b; $(x) 'q'.spc";
    settings.voiceOff[2] = CheckState::Checked;
    return settings;
}

struct RefusalCase {
    const char* name;
    std::string player, song;
    int exitStatus;
    std::string error;
};

// An empty player is reported first, then an empty song, and only then is the player looked up:
// "/opt/absent" with no song yields the song's message and status 2.
const RefusalCase kRefusals[] = {
    {"NoPlayer", "", "/songs/x.spc", 127, "You need to locate Pelmora to run it!"},
    {"PlayerNotFound", "/opt/absent", "/songs/x.spc", 127,
     "Pelmora/SPC file not found or incorrect executable!"},
    {"NoSong", "pelmora", "", 2, "No SPC file selected!"},
    {"PlayerFirstAsF5Asks", "", "", 127, "You need to locate Pelmora to run it!"},
    {"SongBeforeFindingThePlayer", "/opt/absent", "", 2, "No SPC file selected!"},
};

class PlayHereRefusalTest : public testing::TestWithParam<RefusalCase> {};

TEST_P(PlayHereRefusalTest, EndsWithTheStatusAndF5sMessage) {
    LaunchSettings settings = Playable();
    settings.mainPlayerPath = GetParam().player;
    settings.musicFilePath = GetParam().song;
    // Only /bin/pelmora exists, so "pelmora" resolves while "/opt/absent" does not.
    const PlayHere play = DecidePlayHere(settings, FakeSystem({"/bin/pelmora"}));
    EXPECT_FALSE(play.run);
    EXPECT_EQ(play.exitStatus, GetParam().exitStatus);
    EXPECT_EQ(play.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(Refusals, PlayHereRefusalTest, testing::ValuesIn(kRefusals),
                         [](const auto& info) { return info.param.name; });

TEST(PlayHereTest, RunsTheFoundPlayerWithF5sArguments) {
    const PlayHere play = DecidePlayHere(Playable(), FakeSystem({"/bin/pelmora"}));
    ASSERT_TRUE(play.run);
    // The run uses the path found on PATH, not the bare name from the settings.
    EXPECT_EQ(play.run->program, "/bin/pelmora");
    // The arguments match the window's launch command, song path included as one argument.
    EXPECT_EQ(play.run->arguments, PelmoraLoaderModule::BuildLaunchCommand(Playable()).arguments);
}

}  // namespace
}  // namespace pelmora
