// How long each song of a queue plays, and the lines shown for it.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/PelmoraLoaderModule.h"
#include "soundtrack/SongLength.h"
#include "soundtrack/SongLines.h"

namespace pelmora {
namespace {

// One launch for one song: the user's minutes and seconds as typed, the tagged length in seconds
// if there is one, and the text expected after -t.
struct LengthCase {
    const char* name;
    std::string minutes, seconds;
    std::optional<int> tagged;
    std::string limit;  // what follows -t
};

// With no user limit, the tag's length is used: 105 gives "1:45" and 3725 gives "62:05"; with no
// tag, three minutes. A user limit passes through unpadded: "2" minutes gives "2:00" and "5"
// seconds gives "0:5".
const LengthCase kLengths[] = {
    {"TaggedLength", "", "", 105, "1:45"},
    {"NoLengthPlaysThreeMinutes", "", "", std::nullopt, "3:00"},
    {"LongSongs", "", "", 3725, "62:05"},
    {"UsersLimitAsItIs", "2", "", 105, "2:00"},
    {"UsersSecondsAsTheyAre", "", "5", std::nullopt, "0:5"},
};

class SongSettingsTest : public testing::TestWithParam<LengthCase> {};

TEST_P(SongSettingsTest, TheTaggedLengthWhereTheUserSetNoLimit) {
    LaunchSettings settings;
    settings.mainPlayerPath = "/opt/pelmora";
    settings.musicFilePath = "/saved.spc";
    settings.timeLimitMinutes = GetParam().minutes;
    settings.timeLimitSeconds = GetParam().seconds;
    const std::optional<SpcTag> tag =
        GetParam().tagged ? std::optional(SpcTag{"T", "", "", GetParam().tagged}) : std::nullopt;
    const LaunchSettings song = SongSettings(settings, "/set/a b.spc", tag);

    LaunchSettings expected = settings;
    expected.musicFilePath = "/set/a b.spc";
    const LaunchCommand command = PelmoraLoaderModule::BuildLaunchCommand(song);
    std::vector<std::string> arguments =
        PelmoraLoaderModule::BuildLaunchCommand(expected).arguments;
    // This step needs -t among the arguments. Only the value after it is replaced, so every other
    // argument must match F5's.
    const auto limit = std::find(arguments.begin(), arguments.end(), "-t") + 1;
    *limit = GetParam().limit;
    EXPECT_EQ(command.arguments, arguments);  // F5's arguments but for the limit
}

INSTANTIATE_TEST_SUITE_P(Lengths, SongSettingsTest, testing::ValuesIn(kLengths),
                         [](const auto& info) { return info.param.name; });

TEST(SongLinesTest, TaggedNamesElseTheFileName) {
    LaunchSettings settings;
    // The file name holds an escape character, which both lines show as "?".
    const Song song{"/set/smw-07\x1b[2J.spc", {}};
    const SpcTag tag{"Boss", "Some Game", "Composer", 105};
    const LaunchSettings tagged = SongSettings(settings, song.file, tag);
    EXPECT_EQ(PlayLine(3, 25, tagged, song, tag), "3/25  1:45  Boss - Some Game - Composer");
    // Empty tag fields are left out together with their separators.
    EXPECT_EQ(PlayLine(3, 25, tagged, song, SpcTag{"", "Some Game", "", 105}),
              "3/25  1:45  Some Game");
    const LaunchSettings untagged = SongSettings(settings, song.file, std::nullopt);
    // Without a tag, the play line shows only the file name. The list line keeps three empty tag
    // columns and the full path.
    EXPECT_EQ(PlayLine(1, 2, untagged, song, std::nullopt), "1/2  3:00  smw-07?[2J.spc");
    EXPECT_EQ(ListLine(3, 25, tagged, song, tag),
              "3/25\t1:45\tBoss\tSome Game\tComposer\t/set/smw-07?[2J.spc");
    EXPECT_EQ(ListLine(1, 2, untagged, song, std::nullopt), "1/2\t3:00\t\t\t\t/set/smw-07?[2J.spc");
}

TEST(MinutesAndSecondsTest, SecondsAlwaysTwoDigits) {
    EXPECT_EQ(MinutesAndSeconds(0), "0:00");
    EXPECT_EQ(MinutesAndSeconds(105), "1:45");
    EXPECT_EQ(MinutesAndSeconds(180), "3:00");
    // Minutes do not roll over into hours: 6001 seconds is 100 minutes and 1 second.
    EXPECT_EQ(MinutesAndSeconds(6001), "100:01");
}

}  // namespace
}  // namespace pelmora
