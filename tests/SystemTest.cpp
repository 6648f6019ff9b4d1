// What the loader asks of the system: executable files found as a start would find them,
// and chains of symbolic links followed to their end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/System.h"

namespace pelmora {
namespace {

TEST(RealSystemTest, FindsExecutableFilesOnlyAndFollowsLinks) {
    const SystemView system = RealSystem();
    char folder[] = "/tmp/pelmora-links.XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string base = folder;
    ASSERT_EQ(symlink("second", (base + "/first").c_str()), 0);
    ASSERT_EQ(symlink((base + "/target").c_str(), (base + "/second").c_str()), 0);
    EXPECT_EQ(FollowLinks(base + "/first", system), base + "/target");
    EXPECT_EQ(FollowLinks("/etc/passwd", system), "/etc/passwd");
    for (const char* name : {"/first", "/second"}) {
        unlink((base + name).c_str());
    }
    rmdir(folder);

    EXPECT_TRUE(FindProgram("/bin/sh", system));
    EXPECT_TRUE(FindProgram("sh", system));
    EXPECT_FALSE(FindProgram("/tmp", system));
    EXPECT_FALSE(FindProgram("/etc/passwd", system));
    EXPECT_FALSE(FindProgram("pelmora-no-such-program", system));
}

// ".." is left to the system, which resolves "link/.." as the folder the link ends in.
TEST(AbsolutePathTest, KeepsDotDotAndDropsOnlyWhatNeverChangesThePath) {
    const std::pair<const char*, const char*> cases[] = {
        {"song.spc", "/home/me/song.spc"},
        {"./song.spc", "/home/me/song.spc"},
        {"link/../song.spc", "/home/me/link/../song.spc"},
        {"a//b/./c.spc", "/home/me/a/b/c.spc"},
        {"/abs/../x.spc", "/abs/../x.spc"},
        {"caf\xE9.spc", "/home/me/caf\xE9.spc"},
    };
    for (const auto& [path, absolute] : cases) {
        EXPECT_EQ(AbsolutePath(path, "/home/me"), absolute) << path;
    }
    EXPECT_EQ(AbsolutePath("x", "/"), "/x");
}

TEST(WithoutLaunchFeedbackTest, DropsTheDesktopsTokensAlone) {
    EXPECT_EQ(WithoutLaunchFeedback({"A=1", "DESKTOP_STARTUP_ID=x", "XDG_ACTIVATION_TOKEN=y",
                                     "DESKTOP_STARTUP_IDX=z"}),
              (std::vector<std::string>{"A=1", "DESKTOP_STARTUP_IDX=z"}));
}

}  // namespace
}  // namespace pelmora
