// The tag reader over SPC files written from the format: both forms of ID666, the extended
// tag over them, texts in UTF-8 and Latin-1, and everything that is no tag.
#include <gtest/gtest.h>

#include <filesystem>

#include "soundtrack/SpcTag.h"
#include "support/Files.h"
#include "support/SpcFiles.h"

namespace pelmora {
namespace {

using testing_support::BinaryJunk;
using testing_support::SpcFileBuilder;

// Extended-tag times below are written as multiples of this, so 10 * kTicks is ten seconds and
// kTicks / 2 is half a second. The case expecting a length of 1 shows that half second coming out
// as one whole second.
constexpr std::uint32_t kTicks = 64000;  // the extended tag's unit, per second

// One file built byte by byte, paired with the tag expected from it. An empty optional means
// ParseSpcTag must find no tag at all.
struct TagCase {
    const char* name;
    SpcFileBuilder file;
    std::optional<SpcTag> tag;
};

// Lengths add the fade and round up to whole seconds. For example, "180" with a fade of "10000"
// gives 190, "60" with "1" gives 61, and a binary length of 60 with a fade of 1001 gives 62. Zero
// lengths leave the length empty rather than zero.
const TagCase kTags[] = {
    {"TextForm",
     SpcFileBuilder()
         .Title("Title Screen")
         .Game("Some Game")
         .TextLength("180", "10000")
         .TextArtist("Composer"),
     SpcTag{"Title Screen", "Some Game", "Composer", 190}},
    {"BinaryForm",
     SpcFileBuilder()
         .Title("Map")
         .Game("Some Game")
         .BinaryLength(180, 10000)
         .BinaryArtist("Composer"),
     SpcTag{"Map", "Some Game", "Composer", 190}},
    {"FadeRoundsUpToTheNextSecond", SpcFileBuilder().TextLength("60", "1"), SpcTag{"", "", "", 61}},
    {"BinaryFadeRoundsUpToo", SpcFileBuilder().BinaryLength(60, 1001).BinaryArtist("A"),
     SpcTag{"", "", "A", 62}},
    {"ZeroLengthsWithTheTextArtist", SpcFileBuilder().TextArtist("Composer"),
     SpcTag{"", "", "Composer", std::nullopt}},
    {"ZeroLengthsWithTheBinaryArtist", SpcFileBuilder().BinaryArtist("Composer"),
     SpcTag{"", "", "Composer", std::nullopt}},
    {"ExtendedTagOverridesTextsAndLength",
     SpcFileBuilder()
         .Title("A Title That Is Cut At Thirty-Tw")
         .TextLength("999", "0")
         .ExtendedText(0x01, "A Title That Is Cut At Thirty-Two Bytes In ID666")
         .ExtendedText(0x03, "Someone")
         .ExtendedNumber(0x30, 30 * kTicks)
         .ExtendedNumber(0x31, 10 * kTicks)
         .ExtendedValue(0x35, 2)
         .ExtendedNumber(0x33, 5 * kTicks),
     SpcTag{"A Title That Is Cut At Thirty-Two Bytes In ID666", "", "Someone", 55}},
    {"ExtendedLengthOverridesTheBinaryForm",
     SpcFileBuilder().BinaryLength(300, 0).BinaryArtist("X").ExtendedNumber(0x30, kTicks / 2),
     SpcTag{"", "", "X", 1}},
    {"ExtendedEndMayShortenTheLoop",
     SpcFileBuilder()
         .ExtendedNumber(0x31, 20 * kTicks)
         .ExtendedNumber(0x32, static_cast<std::uint32_t>(-5 * static_cast<int>(kTicks))),
     SpcTag{"", "", "", 15}},
    {"Latin1TextsBecomeUtf8", SpcFileBuilder().Title("Caf\xE9").Game("Zo\xEB"),
     SpcTag{"Café", "Zoë", "", std::nullopt}},
    {"Utf8TextsStay", SpcFileBuilder().Title("ゼルダ").Game("Café"),
     SpcTag{"ゼルダ", "Café", "", std::nullopt}},
    {"ControlCharactersAndTrailingBlanks",
     SpcFileBuilder().Title("\x1b[2Jclear\tme   ").Game("Game\0junk after the NUL"),
     SpcTag{" [2Jclear me", "Game", "", std::nullopt}},
    {"NoTagFlag", SpcFileBuilder().NoTag().Title("Hidden"), std::nullopt},
    {"WhatTheSetSaysOfItself",
     SpcFileBuilder()
         .Dumper("Ripper")
         .ExtendedText(0x10, "Original Soundtrack")
         .ExtendedText(0x13, "Publisher Inc.")
         .ExtendedValue(0x14, 1995),
     SpcTag{"", "", "", std::nullopt, "Ripper", "Original Soundtrack", "Publisher Inc.", 1995}},
    {"ExtendedDumperOverridesID666s",
     SpcFileBuilder().Dumper("Short").ExtendedText(0x04, "A Longer Name Than Sixteen"),
     SpcTag{"", "", "", std::nullopt, "A Longer Name Than Sixteen"}},
    {"BidirectionalControlsAreBlanks", SpcFileBuilder().Title("A\u202Eb\u2066c\u009bd"),
     SpcTag{"A b c d", "", "", std::nullopt}},
    // A text length that is no number is a text tag without a length, not the binary form.
    {"LettersInTheTextLength", SpcFileBuilder().Title("T").TextLength("abc", "0").TextArtist("Al"),
     SpcTag{"T", "", "Al", std::nullopt}},
    {"ANegativeTextLength", SpcFileBuilder().Title("T").TextLength("-5", "10000").TextArtist("Al"),
     SpcTag{"T", "", "Al", std::nullopt}},
    // A length beyond 24 hours is junk: the song plays as an untagged one.
    {"BinaryLengthBeyondADay", SpcFileBuilder().BinaryLength(99999, 0).BinaryArtist("X"),
     SpcTag{"", "", "X", std::nullopt}},
    {"BinaryFadeBeyondADay", SpcFileBuilder().BinaryLength(60, 0xFFFFFFFF).BinaryArtist("X"),
     SpcTag{"", "", "X", std::nullopt}},
    {"BinaryLengthOfADayExactly", SpcFileBuilder().BinaryLength(86400, 0).BinaryArtist("X"),
     SpcTag{"", "", "X", 86400}},
    // The extended chunk replaces the length only with a length of its own.
    {"ExtendedFadeAloneKeepsTheLength",
     SpcFileBuilder().TextLength("90", "0").ExtendedNumber(0x33, 5 * kTicks),
     SpcTag{"", "", "", 90}},
    {"ExtendedIntroOfJunkKeepsTheLength",
     SpcFileBuilder().TextLength("90", "0").ExtendedNumber(0x30, 0xFFFFFFFF),
     SpcTag{"", "", "", 90}},
};

// Parameterised over kTags, so each case runs as its own named test.
class SpcTagTest : public testing::TestWithParam<TagCase> {};

TEST_P(SpcTagTest, ReadsWhatTheFileHolds) {
    const TagCase& tagged = GetParam();
    // Header and extended chunk go in separately, as ReadSpcTag takes them from a file. The whole
    // optional is compared, so a tag found where none is expected also fails.
    EXPECT_EQ(ParseSpcTag(tagged.file.Header(), tagged.file.Extended()), tagged.tag);
}

// Each test is named after its case, so case names must stay letters, digits and underscores for
// gtest to accept them.
INSTANTIATE_TEST_SUITE_P(Files, SpcTagTest, testing::ValuesIn(kTags),
                         [](const auto& info) { return info.param.name; });

// Nothing that is no SPC tag crashes or reads as one, and no declared size is trusted.
TEST(SpcTagTest, WhatIsNoTagIsNone) {
    const std::string header = SpcFileBuilder().Title("T").Header();
    // Empty input, a bare signature, a header cut short, random bytes long enough to reach a
    // chunk, and another format's file must each give no tag.
    for (const std::string& bytes :
         {std::string(), std::string("SNES-SPC700"), header.substr(0, 0xD0), BinaryJunk(0x10300),
          std::string("ZSNES Save State File V0.6\x1a\x3c") + BinaryJunk(300)}) {
        // Splits each input as these files are laid out. The first 0x100 bytes are the header, and
        // only bytes past 0x10200 form the extended chunk, so shorter inputs get an empty chunk.
        EXPECT_FALSE(ParseSpcTag(bytes.substr(0, 0x100),
                                 bytes.size() > 0x10200 ? bytes.substr(0x10200) : std::string()));
    }
    // The chunk declares a size far beyond its bytes, yet is still read up to what is actually
    // there.
    const SpcFileBuilder lying = SpcFileBuilder()
                                     .Title("T")
                                     .TextLength("90", "0")
                                     .ExtendedText(0x02, "The Game")
                                     .DeclaredSize(0xFFFFFFFF);
    // The header's length of 90 stays because the chunk holds no length item of its own.
    EXPECT_EQ(ParseSpcTag(lying.Header(), lying.Extended()), (SpcTag{"T", "The Game", "", 90}));
    // An item whose size reaches past the end ends the reading there.
    std::string cut =
        SpcFileBuilder().ExtendedText(0x01, "Whole").ExtendedText(0x02, "Cut").Extended();
    // Dropping the last two bytes leaves the second item's size pointing past the end. The first
    // item is kept and the second reads as empty.
    cut.resize(cut.size() - 2);
    EXPECT_EQ(ParseSpcTag(lying.Header(), cut)->title, "Whole");
    EXPECT_EQ(ParseSpcTag(lying.Header(), cut)->game, "");
    // A chunk holding only the signature adds nothing, leaving the header's title.
    EXPECT_EQ(ParseSpcTag(lying.Header(), "xid6")->title, "T");
}

TEST(SpcTagTest, ReadsAFileItsHeaderAndExtendedChunkOnly) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    // One fixed name is written, rewritten and then removed before the last two checks.
    const std::filesystem::path file = folder / "pelmora-tag-test.spc";
    const SpcFileBuilder song =
        SpcFileBuilder().Title("Boss").TextLength("95", "0").ExtendedText(0x02, "Whole Game Name");
    testing_support::Spit(file, song.Bytes());
    EXPECT_EQ(ReadSpcTag(file), (SpcTag{"Boss", "Whole Game Name", "", 95}));
    testing_support::Spit(file, song.Bytes().substr(0, 0x200));  // no sound memory, no chunk
    EXPECT_EQ(ReadSpcTag(file), (SpcTag{"Boss", "", "", 95}));
    std::filesystem::remove(file);
    // A file that no longer exists and a folder in place of a file both give no tag rather than an
    // error.
    EXPECT_FALSE(ReadSpcTag(file));
    EXPECT_FALSE(ReadSpcTag(folder));
}

}  // namespace
}  // namespace pelmora
