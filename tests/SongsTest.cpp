// The songs of a set: which names are songs, natural order, a folder among files, and
// archives standing for their songs.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "core/Text.h"
#include "soundtrack/SongLines.h"
#include "soundtrack/Songs.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

TEST(IsSongNameTest, TheRegisteredTypesInAnyCase) {
    for (const char* song : {"a.spc", "A.SPC", "x.Sp1", "x.sp9", "x.zst", "x.ZS5", ".spc"}) {
        EXPECT_TRUE(IsSongName(song)) << song;
    }
    for (const char* other :
         {"a.sp0", "a.spx", "a.zs0", "a.txt", "spc", "a.spc.txt", "a.rsn", "a_spc", "a.zip"}) {
        EXPECT_FALSE(IsSongName(other)) << other;
    }
}

class CollectSongsTest : public testing::Test {
  protected:
    std::string Touch(const std::string& name) {
        testing_support::Spit(folder / name, "");
        return (folder / name).string();
    }

    testing_support::ScratchFolder scratch{"pelmora-queue"};
    const fs::path folder = scratch.Path();
};

// A folder's songs in natural order: numbers by their value, letters without regard to case,
// digits before letters, and the bytes for what is still equal.
TEST_F(CollectSongsTest, NaturalOrderNumbersByValueLettersWithoutCase) {
    const std::vector<std::string> names{"10 Boss.spc",
                                         "2 Map.spc",
                                         "smw-10.spc",
                                         "smw-9.spc",
                                         "b.spc",
                                         "A.spc",
                                         "01 Intro.spc",
                                         "1 Intro.spc",
                                         "track.spc",
                                         "track 2.spc",
                                         "0 zero.spc",
                                         "000 zeros.spc",
                                         "Some Game - 10.spc",
                                         "Some Game - 9.spc",
                                         "Some Game - 9a.spc"};
    for (const std::string& name : names) {
        Touch(name);
    }
    std::vector<std::string> played;
    for (const Song& song : CollectSongs({folder.string()}).songs) {
        played.push_back(BaseName(song.file));
    }
    EXPECT_EQ(played,
              (std::vector<std::string>{
                  "0 zero.spc", "000 zeros.spc", "01 Intro.spc", "1 Intro.spc", "2 Map.spc",
                  "10 Boss.spc", "A.spc", "b.spc", "smw-9.spc", "smw-10.spc", "Some Game - 9.spc",
                  "Some Game - 9a.spc", "Some Game - 10.spc", "track 2.spc", "track.spc"}));
}

// A folder's songs stand at its place, in natural order; files keep the order they were
// named in, whatever their names; subfolders and other files are passed over.
TEST_F(CollectSongsTest, AFolderAmongFiles) {
    fs::create_directories(folder / "set" / "sub");
    for (const char* name : {"set/10 Boss.spc", "set/2 Map.SPC", "set/1 Title.zs1", "set/notes.txt",
                             "set/sub/deep.spc", "named.bin", "first.spc"}) {
        Touch(name);
    }
    fs::create_directory(folder / "set" / "folder.spc");
    const std::string set = (folder / "set").string();
    const CollectedSongs collected =
        CollectSongs({(folder / "named.bin").string(), set, (folder / "first.spc").string()});
    EXPECT_TRUE(collected.problems.empty());
    std::vector<std::string> files;
    for (const Song& song : collected.songs) {
        files.push_back(song.file);
    }
    EXPECT_EQ(files, (std::vector<std::string>{
                         (folder / "named.bin").string(), set + "/1 Title.zs1", set + "/2 Map.SPC",
                         set + "/10 Boss.spc", (folder / "first.spc").string()}));
}

TEST_F(CollectSongsTest, AFolderThatCannotBeReadIsTold) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    fs::create_directory(folder / "set");
    Touch("set/a.spc");
    fs::permissions(folder / "set", fs::perms::none);
    const CollectedSongs collected = CollectSongs({(folder / "set").string()});
    EXPECT_TRUE(collected.songs.empty());
    EXPECT_EQ(collected.problems,
              std::vector<std::string>{"'" + (folder / "set").string() + "': Permission denied"});
}

// Archives as the program's libraries would list them: by name here, each holding the songs
// the test gives it, in the archive's own order.
class FakeArchives : public ArchiveCatalog {
  public:
    bool IsArchive(const std::string& path, bool named) const override {
        return path.ends_with(".rsn") || (named && path.ends_with(".bin"));
    }
    ArchiveSongs Songs(const std::string& path, std::size_t songsBefore) const override {
        befores.push_back(songsBefore);
        return {{{"set/10 Boss.spc", 0}, {"set/2 Map.spc", 1}, {"01 Title.spc", 3}},
                {"'" + path + "/x.spc': larger than 16 MiB, passed over"}};
    }
    mutable std::vector<std::size_t> befores;
};

// An archive stands for its songs in natural order of their names, where it is named or
// where its name falls in a folder; what it could not read is told, and the count of songs
// of archives goes on from one archive to the next.
TEST_F(CollectSongsTest, ArchivesStandForTheirSongs) {
    fs::create_directory(folder / "set");
    for (const char* name : {"set/a.spc", "set/b.rsn", "set/c.spc", "set/d.bin", "named.bin"}) {
        Touch(name);
    }
    const FakeArchives archives;
    const std::string set = (folder / "set").string(), named = (folder / "named.bin").string();
    const CollectedSongs collected = CollectSongs({set, named}, &archives);
    const std::vector<Song> expected{
        {set + "/a.spc", {}},
        {set + "/b.rsn", "01 Title.spc", 3},
        {set + "/b.rsn", "set/2 Map.spc", 1},
        {set + "/b.rsn", "set/10 Boss.spc", 0},
        {set + "/c.spc", {}},
        {named, "01 Title.spc", 3},
        {named, "set/2 Map.spc", 1},
        {named, "set/10 Boss.spc", 0},
    };
    EXPECT_EQ(collected.songs, expected);
    EXPECT_EQ(collected.problems.size(), 2u);
    EXPECT_EQ(archives.befores, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(SongName(expected[2], std::nullopt), "2 Map.spc");
    EXPECT_EQ(ListLine(1, 1, {}, expected[2], std::nullopt),
              "1/1\t0:00\t\t\t\t" + set + "/b.rsn/set/2 Map.spc");
}

}  // namespace
}  // namespace pelmora
