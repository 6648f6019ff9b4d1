// The shown command line, down to each blank, and the argument list that must agree with it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/PelmoraLoaderModule.h"

namespace pelmora {
namespace {

using PelmoraLoaderModule::BuildCommandLine;
using PelmoraLoaderModule::BuildLaunchCommand;
constexpr CheckState kOff = CheckState::Unchecked;
constexpr CheckState kOn = CheckState::Checked;
// A grayed option adds no switch, a grayed voice is left out of -d, and a grayed allVoicesOff
// leaves the choice to the single voices, as the cases below expect.
constexpr CheckState kGray = CheckState::Grayed;

// One table row: name becomes the test's name, change is applied to default-constructed
// LaunchSettings, and line is the exact text BuildCommandLine must return, blanks included.
struct LineCase {
    const char* name;
    std::function<void(LaunchSettings&)> change;
    std::string line;
};

// Player and music paths for the cases that need them; without them the line starts and ends with
// a blank.
void WithPaths(LaunchSettings& s) {
    s.mainPlayerPath = R"(C:\P\pelmora.exe)";
    s.musicFilePath = R"(C:\M\song.spc)";
}

// With no change the settings give "-i -g  1 -u 100 -f 22050 -t 0:00", so -i, rate 100 and
// frequency 22050 are defaults.
const LineCase kLineCases[] = {
    {"WorkedExampleDefaults", WithPaths,
     R"(C:\P\pelmora.exe -i -g  1 -u 100 -f 22050 -t 0:00 C:\M\song.spc)"},
    {"WorkedExampleOptions",
     [](LaunchSettings& s) {
         WithPaths(s);
         // Voices count from zero here, but -d lists them from one: voices 1, 4 and 7 become
         // "258".
         s.voiceOff[1] = s.voiceOff[4] = s.voiceOff[7] = kOn;
         // These switches follow -d in the order -8 -m -s, before -g.
         s.eightBit = s.mono = s.swapStereo = kOn;
         s.itDump = kOff;
         s.guiMode = 0;
         s.updateRate = "60";
         // Minutes alone give "3:00": empty seconds are written as "00".
         s.timeLimitMinutes = "3";
     },
     R"(C:\P\pelmora.exe -d 258 -8 -m -s -g  0 -u 60 -f 22050 -t 3:00 C:\M\song.spc)"},
    {"WorkedExampleEmptyPaths",
     [](LaunchSettings& s) {
         s.allVoicesOff = kOn;
         // With allVoicesOff checked, -d lists all eight voices whatever the single ones hold.
         s.voiceOff[2] = kOn;
         s.guiMode = 2;
         s.updateRate.clear();
         // An empty rate or frequency drops its whole switch; -g and -t stay.
         s.frequency.clear();
         s.timeLimitSeconds = "45";
     },
     " -d 12345678 -i -g  2 -t 0:45 "},
    {"DefaultsWithoutPaths", [](LaunchSettings&) {}, " -i -g  1 -u 100 -f 22050 -t 0:00 "},
    {"AllVoicesOverridesMixedVoices",
     [](LaunchSettings& s) {
         s.allVoicesOff = kOn;
         // Checked and grayed single voices make no difference once allVoicesOff is checked.
         s.voiceOff = {kOn, kOff, kGray, kOn, kOff, kOff, kGray, kOn};
     },
     " -d 12345678 -i -g  1 -u 100 -f 22050 -t 0:00 "},
    {"EveryVoiceCheckedOneByOne", [](LaunchSettings& s) { s.voiceOff.fill(kOn); },
     " -d 12345678 -i -g  1 -u 100 -f 22050 -t 0:00 "},
    {"GrayedAllLetsTheVoicesDecide",
     [](LaunchSettings& s) {
         s.allVoicesOff = kGray;
         // The voices come out ascending whatever order they were set in, giving "18"; grayed
         // voice 3 is left out.
         s.voiceOff[7] = s.voiceOff[0] = kOn;
         s.voiceOff[3] = kGray;
     },
     " -d 18 -i -g  1 -u 100 -f 22050 -t 0:00 "},
    {"GrayedOptionsCountAsOff",
     [](LaunchSettings& s) { s.itDump = s.mono = s.swapStereo = s.eightBit = kGray; },
     " -g  1 -u 100 -f 22050 -t 0:00 "},
    {"MinutesAndSeconds",
     [](LaunchSettings& s) {
         s.timeLimitMinutes = "2";
         // Neither field is padded: "2" and "5" give "2:5".
         s.timeLimitSeconds = "5";
     },
     " -i -g  1 -u 100 -f 22050 -t 2:5 "},
    {"MinutesAlone", [](LaunchSettings& s) { s.timeLimitMinutes = "5"; },
     " -i -g  1 -u 100 -f 22050 -t 5:00 "},
    {"SecondsAlone", [](LaunchSettings& s) { s.timeLimitSeconds = "30"; },
     " -i -g  1 -u 100 -f 22050 -t 0:30 "},
    {"TextsThatAreNoNumbers",
     [](LaunchSettings& s) {
         s.frequency = "abc";
         // The texts go into the line unchecked; only an empty seconds field becomes "00".
         s.timeLimitMinutes = "x";
     },
     " -i -g  1 -u 100 -f abc -t x:00 "},
    {"BlankFrequencyIsNotEmpty", [](LaunchSettings& s) { s.frequency = " "; },
     " -i -g  1 -u 100 -f   -t 0:00 "},
    {"EmptyRateAndFrequencyKeepGuiAndTime",
     [](LaunchSettings& s) {
         s.updateRate.clear();
         s.frequency.clear();
     },
     " -i -g  1 -t 0:00 "},
    {"PathsWithBlanksStayUnquoted",
     [](LaunchSettings& s) {
         s.mainPlayerPath = R"(C:\Program Files\P\pelmora.exe)";
         // Blanks in paths get no quotes in the line.
         s.musicFilePath = "/home/me/My Songs/a b.spc";
     },
     R"(C:\Program Files\P\pelmora.exe -i -g  1 -u 100 -f 22050 -t 0:00 /home/me/My Songs/a b.spc)"},
    {"TrackerIsNeverPartOfTheLine", [](LaunchSettings& s) { s.trackerPath = "/usr/bin/it"; },
     " -i -g  1 -u 100 -f 22050 -t 0:00 "},
};

class CommandLineTest : public testing::TestWithParam<LineCase> {
  protected:
    // Each test builds fresh settings from the case, so both tests see the same input.
    LaunchSettings Settings() const {
        LaunchSettings settings;
        GetParam().change(settings);
        return settings;
    }
};

TEST_P(CommandLineTest, ComposesTheExactLine) {
    const LaunchSettings settings = Settings();
    EXPECT_EQ(BuildCommandLine(settings), GetParam().line);
    // A second build from the same settings must give the same line.
    EXPECT_EQ(BuildCommandLine(settings), BuildCommandLine(settings));
}

// Joining program and arguments with single blanks gives the shown line, apart from the -g
// switch's reserved sign blank and the trailing blank an empty music path leaves.
TEST_P(CommandLineTest, ArgumentListAgreesWithTheLine) {
    const LaunchSettings settings = Settings();
    const LaunchCommand command = BuildLaunchCommand(settings);
    // The program is the player path unchanged, even when empty, which makes the joined text start
    // with a blank just as the line does.
    EXPECT_EQ(command.program, settings.mainPlayerPath);

    std::string joined = command.program;
    for (const std::string& argument : command.arguments) {
        // A blank frequency " " is one argument; an empty rate or frequency gives no argument at
        // all.
        EXPECT_FALSE(argument.empty());
        joined += " " + argument;
    }
    std::string expected = BuildCommandLine(settings);
    expected.replace(expected.find(" -g  "), 5, " -g ");
    if (settings.musicFilePath.empty()) {
        expected.pop_back();
    }
    EXPECT_EQ(joined, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return info.param.name; });

TEST(LaunchCommandTest, EachPathIsOneWholeArgument) {
    LaunchSettings settings;
    settings.mainPlayerPath = "/opt/My Player/pelmora";
    // Blanks, a semicolon, $(...) and quotes must reach the program inside one argument, unquoted
    // and unexpanded.
    settings.musicFilePath = "/tmp/a b; $(rm -rf x) 'q'.spc";
    settings.frequency = " ";
    settings.voiceOff[4] = CheckState::Checked;
    settings.timeLimitMinutes = "2";
    settings.timeLimitSeconds = "5";

    // The last member is expected to be "Pelmora - " followed by the music file's name without its
    // folder.
    const LaunchCommand expected{"/opt/My Player/pelmora",
                                 {"-d", "5", "-i", "-g", "1", "-u", "100", "-f", " ", "-t", "2:5",
                                  "/tmp/a b; $(rm -rf x) 'q'.spc"},
                                 "Pelmora - a b; $(rm -rf x) 'q'.spc"};
    EXPECT_EQ(BuildLaunchCommand(settings), expected);
}

}  // namespace
}  // namespace pelmora
