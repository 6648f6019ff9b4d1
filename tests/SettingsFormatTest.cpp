// The settings file's bytes: the exact form written, and the reader's rules and silent stop.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "settings/SettingsFile.h"
#include "support/SettingsItems.h"

namespace pelmora {
namespace {

using testing_support::Sentinel;
using testing_support::TakeItems;
// Short names for the two check states the cases use most.
constexpr CheckState kOn = CheckState::Checked;
constexpr CheckState kGray = CheckState::Grayed;

const std::string kDefaultFile =
    "\r\n\r\n\r\n"
    " 1 \r\n"
    " 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n 0 \r\n"
    "\r\n\r\n"
    "22050\r\n100\r\n"
    " 0  0  0  1 \r\n";

// The lines of a file, each given without its CR LF.
std::string Lines(std::initializer_list<std::string> lines) {
    // Every line, the last one included, ends in CR LF.
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\r\n";
    }
    return text;
}

TEST(FormatSettingsTest, DefaultsGiveTheCanonical86Bytes) {
    const std::string bytes = FormatSettings(LaunchSettings{});
    EXPECT_EQ(bytes.size(), 86u);
    EXPECT_EQ(bytes, kDefaultFile);
    EXPECT_EQ(bytes.substr(bytes.size() - 14),
              std::string("\x20\x30\x20\x20\x30\x20\x20\x30\x20\x20\x31\x20\x0D\x0A"));
}

TEST(FormatSettingsTest, WritesEveryFieldInFileOrder) {
    LaunchSettings s;
    s.mainPlayerPath = "/opt/Pelmora Dir/pelmora";
    s.musicFilePath = "/songs/a.spc";
    s.trackerPath = "tracker";
    s.guiMode = 0;
    s.allVoicesOff = kGray;
    // Check states and integers are written between blanks, as " 0 ", " 1 " or " 2 " for
    // unchecked, checked and grayed; texts such as "3" and "" are written bare.
    s.voiceOff = {kOn, kGray, kOn, CheckState::Unchecked, kOn, kOn, kOn, kOn};
    s.timeLimitMinutes = "3";
    s.timeLimitSeconds = "";
    s.frequency = "44100";
    s.updateRate = "050";
    s.mono = kOn;
    s.swapStereo = kGray;
    s.itDump = CheckState::Unchecked;

    EXPECT_EQ(FormatSettings(s), Lines({"/opt/Pelmora Dir/pelmora", "/songs/a.spc", "tracker",
                                        " 0 ", " 2 ", " 1 ", " 2 ", " 1 ", " 0 ", " 1 ", " 1 ",
                                        " 1 ", " 1 ", "3", "", "44100", "050", " 1  2  0  0 "}));
}

// The line count stays 18 for every GUI mode from 0 to 2.
TEST(FormatSettingsTest, AlwaysEighteenLines) {
    LaunchSettings s;
    for (int mode = 0; mode <= 2; ++mode) {
        s.guiMode = mode;
        const std::string bytes = FormatSettings(s);
        std::size_t lineEnds = 0;
        // Each search starts past the CR LF just found, so every pair is counted once.
        for (std::size_t at = bytes.find("\r\n"); at != std::string::npos;
             at = bytes.find("\r\n", at + 2)) {
            ++lineEnds;
        }
        EXPECT_EQ(lineEnds, 18u);
    }
}

struct RoundTripCase {
    const char* name;
    // Applied to default settings to make the ones written.
    std::function<void(LaunchSettings&)> change;
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTripTest, ReadsBackWhatWasWritten) {
    LaunchSettings written;
    GetParam().change(written);
    // Reading into the sentinel means a field the reader skipped would show up as unequal, and the
    // count must cover every item.
    LaunchSettings read = Sentinel();
    EXPECT_EQ(ParseSettings(FormatSettings(written), read), kSettingsItemCount);
    EXPECT_EQ(read, written);
}

INSTANTIATE_TEST_SUITE_P(
    Values, RoundTripTest,
    testing::Values(RoundTripCase{"Defaults", [](LaunchSettings&) {}},
                    RoundTripCase{"GrayedEverywhere",
                                  [](LaunchSettings& s) {
                                      s.allVoicesOff = s.mono = s.swapStereo = s.eightBit =
                                          s.itDump = kGray;
                                      s.voiceOff.fill(kGray);
                                  }},
                    RoundTripCase{"Utf8AndBlanksInPaths",
                                  [](LaunchSettings& s) {
                                      s.mainPlayerPath = "/home/zoë/Müsik Player/pelmora";
                                      s.musicFilePath = "/home/zoë/曲/song 1.spc";
                                      s.trackerPath = "/opt/tracker (x86)/it";
                                  }},
                    RoundTripCase{"CommasLeadingBlanksAndInnerQuotes",
                                  [](LaunchSettings& s) {
                                      // A comma, leading blanks and a lone blank each need quotes
                                      // to read back whole; a quote inside a value with neither
                                      // comma nor leading blank does not.
                                      s.musicFilePath =
                                          "~/Music/Zelda, A Link to the "
                                          "Past/01.spc";
                                      s.mainPlayerPath = "  /opt/pelmora";
                                      s.trackerPath = "/opt/it \"v2\"/it";
                                      s.timeLimitMinutes = " ";
                                      s.timeLimitSeconds = ",";
                                      s.frequency = "44,1";
                                  }},
                    RoundTripCase{"AtTheBound",
                                  [](LaunchSettings& s) {
                                      // Values of exactly kMostValueBytes bytes, one of them a
                                      // blank and commas, must still read back.
                                      s.musicFilePath = std::string(kMostValueBytes, 'm');
                                      s.trackerPath = " " + std::string(kMostValueBytes - 1, ',');
                                  }},
                    RoundTripCase{"ByteOrderMarkStartingTheFirstValue",
                                  [](LaunchSettings& s) {
                                      // The reader passes over these three bytes at the very start
                                      // of a file, yet a first value that begins with them must
                                      // read back with them.
                                      s.mainPlayerPath = "\xEF\xBB\xBF   /opt/pelmora";
                                      s.musicFilePath =
                                          "\xEF\xBB\xBF"
                                          "a.spc";
                                  }},
                    RoundTripCase{"TextsAsTyped",
                                  [](LaunchSettings& s) {
                                      // Time, frequency and rate are kept as the texts typed, so
                                      // "x", "5 ", "" and "1e3" all survive the trip.
                                      s.guiMode = 0;
                                      s.timeLimitMinutes = "x";
                                      s.timeLimitSeconds = "5 ";
                                      s.frequency = "";
                                      s.updateRate = "1e3";
                                  }}),
    [](const auto& info) { return info.param.name; });

TEST(FormatSettingsTest, QuotesOnlyWhatTheReaderWouldNotReadBackWhole) {
    LaunchSettings s;
    s.mainPlayerPath = "/opt/a,b/pelmora";
    // Leading blanks are quoted because the reader would drop them, and "44,1" because the comma
    // would end the value; the tracker path's inner quotes and trailing blank stay bare.
    s.musicFilePath = " song.spc";
    s.trackerPath = "/opt/it \"x\" /it ";
    s.frequency = "44,1";
    EXPECT_EQ(FormatSettings(s),
              Lines({"\"/opt/a,b/pelmora\"", "\" song.spc\"", "/opt/it \"x\" /it ", " 1 ", " 0 ",
                     " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "", "", "\"44,1\"",
                     "100", " 0  0  0  1 "}));
}

// A file written by hand with quotes around values that need none, and a song with a
// comma: it reads, and saving it again gives the same bytes.
TEST(FormatSettingsTest, AHandWrittenQuotedFileReadsThenSavesByteForByte) {
    const std::string handWritten =
        Lines({"\"/opt/a,b/pelmora\"", "\"  /songs/Zelda, A Link.spc\"", "/opt/tracker", " 2 ",
               " 0 ", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 2 ", "3", "\",\"",
               "\"44,1\"", "55", " 1  0  2  1 "});
    LaunchSettings read = Sentinel();
    // The quoted song keeps its leading blanks and comma, and "," for the seconds reads as the one
    // comma; the writer quotes these same values, so the bytes come back unchanged.
    ASSERT_EQ(ParseSettings(handWritten, read), kSettingsItemCount);
    EXPECT_EQ(read.musicFilePath, "  /songs/Zelda, A Link.spc");
    EXPECT_EQ(read.timeLimitSeconds, ",");
    EXPECT_EQ(FormatSettings(read), handWritten);
}

struct KeepCase {
    const char* name;
    std::string value;
    // Empty when the file can keep the value, else the reason it cannot.
    std::optional<ValueProblem> problem;
};

// Refused values hold a CR or LF, a NUL, a leading quote, a quote together with a comma or a
// leading blank, or more than kMostValueBytes bytes; tabs, trailing blanks, and an inner quote on
// its own are kept.
const KeepCase kKeepCases[] = {
    {"Plain", "/home/me/Music/song.spc", std::nullopt},
    {"Empty", "", std::nullopt},
    {"CommaInQuotes", "/a,b", std::nullopt},
    {"LeadingBlanksInQuotes", "  a", std::nullopt},
    {"InnerQuoteUnquoted", "a\"b\" c", std::nullopt},
    {"TrailingBlanksAndTab", "\ta b  ", std::nullopt},
    {"AtTheBound", std::string(kMostValueBytes, 'x'), std::nullopt},
    {"Cr", "a\rb", ValueProblem::LineBreak},
    {"Lf", "song\n.spc", ValueProblem::LineBreak},
    {"Nul", std::string("a\0b", 3), ValueProblem::NulByte},
    {"LeadingQuote", "\"a", ValueProblem::LeadingQuote},
    {"QuoteAndComma", "a\",b", ValueProblem::QuoteNeedingQuotes},
    {"QuoteAndLeadingBlank", " a\"", ValueProblem::QuoteNeedingQuotes},
    {"OverTheBound", std::string(kMostValueBytes + 1, 'x'), ValueProblem::TooLong},
};

class KeepTest : public testing::TestWithParam<KeepCase> {};

// What the file keeps reads back unchanged; what it cannot keep is named.
TEST_P(KeepTest, KeptValuesRoundTripAndOthersAreNamed) {
    // The value is judged alone first, then as the tracker path, where the refusal must name that
    // field and give the same reason.
    EXPECT_EQ(ProblemKeeping(GetParam().value), GetParam().problem);
    LaunchSettings written;
    written.trackerPath = GetParam().value;
    const std::optional<UnkeepableValue> refused = FindUnkeepableValue(written);
    if (GetParam().problem) {
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->field, &LaunchSettings::trackerPath);
        EXPECT_EQ(refused->problem, *GetParam().problem);
        return;
    }
    // A kept value must pass the whole check and read back unchanged.
    EXPECT_FALSE(refused);
    LaunchSettings read = Sentinel();
    EXPECT_EQ(ParseSettings(FormatSettings(written), read), kSettingsItemCount);
    EXPECT_EQ(read, written);
}

INSTANTIATE_TEST_SUITE_P(Values, KeepTest, testing::ValuesIn(kKeepCases),
                         [](const auto& info) { return info.param.name; });

TEST(FindUnkeepableValueTest, NamesTheFirstInFileOrderAndSaysWhy) {
    LaunchSettings s;
    // The update rate is set first but comes 17th in the file; the song path is second, so it is
    // the field named.
    s.updateRate = "\"1";
    s.musicFilePath = "a\nb";
    const std::optional<UnkeepableValue> refused = FindUnkeepableValue(s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->field, &LaunchSettings::musicFilePath);
    EXPECT_EQ(DescribeProblem(refused->problem), "holds a line break");
    // The message gives the bound as 65536 bytes.
    EXPECT_EQ(DescribeProblem(ValueProblem::TooLong), "is longer than 65536 bytes");
}

struct AppliedCase {
    const char* name;
    std::string text;
    // Applied to default settings to make what the window should end with.
    std::function<void(LaunchSettings&)> expectedChange;  // applied to the defaults
};

// What the window makes of a read: "All" copied into the voices the reading did not reach
// when it changed, texts cut to their boxes' lengths, the update rate clamped.
const AppliedCase kAppliedCases[] = {
    {"NothingRead", "", [](LaunchSettings&) {}},
    {"AllReachesTheVoicesNotRead", Lines({"/p", "/s", "/t", " 1 ", " 2 ", " 1 ", " 0 ", " 3 "}),
     [](LaunchSettings& s) {
         s.mainPlayerPath = "/p";
         s.musicFilePath = "/s";
         s.trackerPath = "/t";
         s.allVoicesOff = kGray;
         s.voiceOff = {kOn, CheckState::Unchecked, kGray, kGray, kGray, kGray, kGray, kGray};
     }},
    {"UnchangedAllCopiesNothing", Lines({"", "", "", " 1 ", " 0 ", " 1 "}),
     [](LaunchSettings& s) { s.voiceOff[0] = kOn; }},
    {"LongTextsCutAndRateClamped",
     Lines({"", "", "", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ",
            "12345", "6", "4410000", "9999"}),
     [](LaunchSettings& s) {
         s.timeLimitMinutes = "12345";
         s.timeLimitSeconds = "6";
         s.frequency = "44100";
         s.updateRate = "100";
     }},
    {"CutByCharactersNotBytes",
     Lines({"", "", "", " 1 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", " 0 ", "",
            "", "ééééééé", "-5"}),
     [](LaunchSettings& s) {
         s.frequency = "ééééé";
         s.updateRate = "0";
     }},
};

class SettingsAsAppliedTest : public testing::TestWithParam<AppliedCase> {};

TEST_P(SettingsAsAppliedTest, TakesTheReadAsTheWindowDoes) {
    LaunchSettings read;
    const int itemsRead = ParseSettings(GetParam().text, read);
    LaunchSettings expected;
    GetParam().expectedChange(expected);
    // The defaults, the read and its item count go in; any field the read did not reach comes from
    // the defaults.
    EXPECT_EQ(SettingsAsApplied(LaunchSettings{}, read, itemsRead), expected);
}

INSTANTIATE_TEST_SUITE_P(Reads, SettingsAsAppliedTest, testing::ValuesIn(kAppliedCases),
                         [](const auto& info) { return info.param.name; });

struct ReadCase {
    const char* name;
    std::string text;
    int itemsRead;
    // The number of items the reader must report, counting an item it reads but does not use.
    std::function<void(LaunchSettings&)> expectedChange;  // applied to the sentinel
};

class ParseSettingsTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ParseSettingsTest, ReadsAsFarAsTheRulesAllow) {
    // Both start at the sentinel, so every field past where the reading stops must keep the
    // sentinel's value.
    LaunchSettings read = Sentinel();
    LaunchSettings expected = Sentinel();
    GetParam().expectedChange(expected);
    EXPECT_EQ(ParseSettings(GetParam().text, read), GetParam().itemsRead);
    EXPECT_EQ(read, expected);
}

const std::string kEmptyItems1To3 = Lines({"", "", ""});

INSTANTIATE_TEST_SUITE_P(
    Files, ParseSettingsTest,
    testing::Values(
        ReadCase{"Empty", "", 0, [](LaunchSettings&) {}},
        ReadCase{"PathsOnly", Lines({"/a", "/b c", "/d"}), 3,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = "/a";
                     s.musicFilePath = "/b c";
                     s.trackerPath = "/d";
                 }},
        ReadCase{"GuiModeOutOfRangeCountsButIsIgnored", kEmptyItems1To3 + " 3 \r\n 1 \r\n", 5,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = s.musicFilePath = s.trackerPath = "";
                     s.allVoicesOff = kOn;
                 }},
        ReadCase{
            "NegativeGuiModeCountsButIsIgnored", kEmptyItems1To3 + "-1 \r\n", 4,
            [](LaunchSettings& s) { s.mainPlayerPath = s.musicFilePath = s.trackerPath = ""; }},
        ReadCase{"CheckStateOutOfRangeStops",
                 kEmptyItems1To3 + Lines({" 0 ", " 1 ", " 0 ", " 1 ", " 2 ", " 3 ", " 0 "}), 8,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = s.musicFilePath = s.trackerPath = "";
                     s.guiMode = 0;
                     s.allVoicesOff = kOn;
                     s.voiceOff[0] = CheckState::Unchecked;
                     s.voiceOff[1] = kOn;
                     s.voiceOff[2] = kGray;
                 }},
        ReadCase{
            "IntegerBeyond16BitsStops", kEmptyItems1To3 + "32768\r\n", 3,
            [](LaunchSettings& s) { s.mainPlayerPath = s.musicFilePath = s.trackerPath = ""; }},
        ReadCase{
            "Smallest16BitIntegerReads", kEmptyItems1To3 + "-32768\r\n", 4,
            [](LaunchSettings& s) { s.mainPlayerPath = s.musicFilePath = s.trackerPath = ""; }},
        ReadCase{"CommaSplitsAPath", Lines({"/p", R"(C:\SONGS\A,B.SPC)", "1"}), 4,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = "/p";
                     s.musicFilePath = R"(C:\SONGS\A)";
                     s.trackerPath = "B.SPC";
                     s.guiMode = 1;
                 }},
        ReadCase{"LeadingSpacesAreLost", Lines({"   /a b"}), 1,
                 [](LaunchSettings& s) { s.mainPlayerPath = "/a b"; }},
        ReadCase{"QuotedValueIsTheQuotedPart", Lines({R"("/a,b" tail)", R"("x)", "y"}), 3,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = "/a,b";
                     s.musicFilePath = "x";
                     s.trackerPath = "y";
                 }},
        ReadCase{"TabIsPartOfAText", Lines({"\t/a"}), 1,
                 [](LaunchSettings& s) { s.mainPlayerPath = "\t/a"; }},
        ReadCase{
            "TabBeforeAnIntegerStops", kEmptyItems1To3 + "\t1\r\n", 3,
            [](LaunchSettings& s) { s.mainPlayerPath = s.musicFilePath = s.trackerPath = ""; }},
        ReadCase{
            "EmptyIntegerStops", kEmptyItems1To3 + "\r\n", 3,
            [](LaunchSettings& s) { s.mainPlayerPath = s.musicFilePath = s.trackerPath = ""; }},
        ReadCase{
            "NonDecimalIntegerStops", kEmptyItems1To3 + "+1\r\n", 3,
            [](LaunchSettings& s) { s.mainPlayerPath = s.musicFilePath = s.trackerPath = ""; }},
        ReadCase{"LoneLineFeedsAndCarriageReturns", "/a\n/b\r/c\n 2\n", 4,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = "/a";
                     s.musicFilePath = "/b";
                     s.trackerPath = "/c";
                     s.guiMode = 2;
                 }},
        ReadCase{"LastItemWithoutLineEnd", "/a\r\n/b", 2,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = "/a";
                     s.musicFilePath = "/b";
                 }},
        ReadCase{"ByteOrderMarkAtTheStartIsPassedOver", "\xEF\xBB\xBF/a\r\n/b\r\n", 2,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = "/a";
                     s.musicFilePath = "/b";
                 }},
        ReadCase{"ByteOrderMarkElsewhereIsAByteOfTheValue", "/a\r\n\xEF\xBB\xBF/b\r\n", 2,
                 [](LaunchSettings& s) {
                     s.mainPlayerPath = "/a";
                     s.musicFilePath = "\xEF\xBB\xBF/b";
                 }},
        ReadCase{"Latin1BytesAreKeptAsTheyAre", Lines({"/m/caf\xE9.spc"}), 1,
                 [](LaunchSettings& s) { s.mainPlayerPath = "/m/caf\xE9.spc"; }}),
    [](const auto& info) { return info.param.name; });

// Everything before line 18 at the defaults, so the tests below only vary the options.
std::string DefaultFileUpToLine17() {
    return kDefaultFile.substr(0, kDefaultFile.size() - 14);
}

TEST(ParseSettingsLine18Test, AnySpacingGivesTheSameFourValues) {
    // Blanks, commas or line breaks between the four options give the same values; a missing final
    // line end is fine, and lines after them are not read.
    for (const std::string lastLines :
         {" 1  2  0  1 \r\n", "1 2 0 1\r\n", "1,2,0,1\r\n", " 1 , 2 ,0, 1\r\n",
          " 1 \r\n 2 \r\n 0 \r\n 1 \r\n", "1 2 0 1", "1 2 0 1\r\nignored,lines\r\n\r\n"}) {
        LaunchSettings read;
        EXPECT_EQ(ParseSettings(DefaultFileUpToLine17() + lastLines, read), kSettingsItemCount)
            << lastLines;
        EXPECT_EQ(read.mono, kOn);
        EXPECT_EQ(read.swapStereo, kGray);
        EXPECT_EQ(read.eightBit, CheckState::Unchecked);
        EXPECT_EQ(read.itDump, kOn);
    }
}

// A read sets All and the voices each from its own item: All being on changes no voice here,
// unlike in SettingsAsApplied.
TEST(ParseSettingsTest, AllVoicesAndTheVoicesAreIndependentItems) {
    LaunchSettings written;
    written.allVoicesOff = kOn;
    LaunchSettings read;
    ASSERT_EQ(ParseSettings(FormatSettings(written), read), kSettingsItemCount);
    EXPECT_EQ(read.allVoicesOff, kOn);
    EXPECT_EQ(read.voiceOff, written.voiceOff);
}

// Any bytes end in a defined result: a count within 0 to 21, and no field after the count
// changed, whether the bytes are random or drawn from the characters the reader cares about.
TEST(ParseSettingsTest, JunkNeverCrashesNorChangesLaterFields) {
    // A fixed seed makes every run test the same bytes.
    std::mt19937 random(20261213);
    // The length 16 keeps the NUL byte inside the alphabet, where a plain C string would end at
    // it.
    const std::string alphabet = std::string("0123 -,\"\r\n\tab\0\xff", 16);
    for (int round = 0; round < 5000; ++round) {
        std::string text(random() % 200, '\0');
        for (char& c : text) {
            // Even rounds take any byte; odd rounds take only bytes from the alphabet.
            c = round % 2 == 0 ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        }
        LaunchSettings read = Sentinel();
        const int itemsRead = ParseSettings(text, read);
        ASSERT_GE(itemsRead, 0);
        ASSERT_LE(itemsRead, kSettingsItemCount);
        // Giving the sentinel only the first itemsRead items of the read must give back the read
        // itself, so nothing past the count was touched.
        ASSERT_EQ(TakeItems(read, Sentinel(), itemsRead), read) << itemsRead << " items read";
    }
}

TEST(ParseSettingsTest, NulBytesAreJustBytes) {
    const std::string text = Lines({"/opt/pelmora", std::string("a\0b", 3)});
    LaunchSettings read;
    // The NUL inside the song path is read as an ordinary byte, and the count is 2.
    EXPECT_EQ(ParseSettings(text, read), 2);
    EXPECT_EQ(read.musicFilePath, std::string("a\0b", 3));
}

// A value over the bound, quoted or not, is no value the loader wrote: the reading ends there.
TEST(ParseSettingsTest, AValueOverTheBoundEndsTheReading) {
    const std::string atBound(kMostValueBytes, 'p');
    const std::string over = atBound + "p";
    // Bare, quoted and with an unclosed quote, a value one byte over the bound stops the reading
    // after the first item.
    for (const std::string& second : {over, "\"" + over + "\"", "\"" + over}) {
        LaunchSettings read = Sentinel();
        EXPECT_EQ(ParseSettings(Lines({atBound, second, "/t"}), read), 1);
        EXPECT_EQ(read.mainPlayerPath, atBound);
        EXPECT_EQ(read.musicFilePath, "sentinel");
    }
}

}  // namespace
}  // namespace pelmora
