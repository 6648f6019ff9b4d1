// Names as the loader's lines show them: every control and bidirectional control as "?",
// as code points and as bytes outside UTF-8, and everything else as it is.
#include <gtest/gtest.h>

#include "core/Text.h"

namespace pelmora {
namespace {

// One case: `name` becomes the test's suffix, so it must hold only letters, digits and
// underscores; `given` is the raw name and `shown` what it must display as.
struct ShownCase {
    const char* name;
    std::string given, shown;
};

// Each control character becomes one "?", whether it is one byte or a two-byte code point, while
// other bytes outside UTF-8 stay. "a\x9b" is split from "2J" because a hex escape would otherwise
// swallow the following "2".
const ShownCase kShown[] = {
    {"PlainAndUtf8StayAsTheyAre", "01 タイトル画面 Café.spc", "01 タイトル画面 Café.spc"},
    {"TerminalTitleAndClipboardEscapes", "\x1b]0;owned\a\x1b]52;c;aGk=\a.spc",
     "?]0;owned??]52;c;aGk=?.spc"},
    {"LineBreaksAndTabs", "a\nb\r\tc.spc", "a?b??c.spc"},
    {"Delete", "a\x7f.spc", "a?.spc"},
    {"C1AsBytes",
     "a\x9b"
     "2J\x85.spc",
     "a?2J?.spc"},
    {"C1AsCodePoints", "a\u009b2J\u0085.spc", "a?2J?.spc"},
    {"BidirectionalControls",
     "\u202Egnp.spc\u202C \u200E\u200F\u202A\u202B\u202D\u2066\u2067\u2068\u2069\u2028\u2029",
     "?gnp.spc? ???????????"},
    {"OtherBytesOutsideUtf8Stay", "caf\xe9 \xc3.spc", "caf\xe9 \xc3.spc"},
};

class ShownNameTest : public testing::TestWithParam<ShownCase> {};

// NamedProblem must quote the same shown form, followed by ": " and the reason.
TEST_P(ShownNameTest, ShowsWhatCannotChangeATerminal) {
    EXPECT_EQ(ShownName(GetParam().given), GetParam().shown);
    EXPECT_EQ(NamedProblem(GetParam().given, "why"), "'" + GetParam().shown + "': why");
}

INSTANTIATE_TEST_SUITE_P(Names, ShownNameTest, testing::ValuesIn(kShown),
                         [](const auto& info) { return info.param.name; });

// BaseName cuts only at "/" unless given other separators; FolderOf gives "." with no folder and
// "/" at the root.
TEST(TextTest, BaseNamesFoldersAndUtf8) {
    EXPECT_EQ(BaseName("/a/b\\c.spc"), "b\\c.spc");
    EXPECT_EQ(BaseName("a/b\\c.spc", "/\\"), "c.spc");
    EXPECT_EQ(FolderOf("song.spc"), ".");
    EXPECT_EQ(FolderOf("/song.spc"), "/");
    EXPECT_EQ(FolderOf("/a/b/song.spc"), "/a/b");
    EXPECT_TRUE(IsUtf8("Ελληνικά 🎵"));
    EXPECT_FALSE(IsUtf8("caf\xe9"));
    EXPECT_FALSE(IsUtf8("\xed\xa0\x80"));  // a surrogate
    EXPECT_EQ(Utf8(U'\U0001F3B5'), "🎵");
}

}  // namespace
}  // namespace pelmora
