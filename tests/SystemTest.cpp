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

}  // namespace
}  // namespace pelmora
