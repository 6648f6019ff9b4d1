// Soundtrack archives as the queue takes them, in archives the tests make themselves: RAR 2.9
// (solid and not) written from the format, zip with Python's zipfile and 7z with 7-Zip. Their songs
// in natural order, read in any order; names that climb out, links, members over the bound, sizes
// that lie, damage and junk; and the run's private folder, its songs and what a killed run left.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "soundtrack/ArchiveIndex.h"
#include "soundtrack/ArchiveReader.h"
#include "soundtrack/Archives.h"
#include "soundtrack/SongSource.h"
#include "soundtrack/SongTags.h"
#include "support/ArchiveFixtures.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

using testing_support::RarMember;
using testing_support::RarWriter;
using testing_support::Slurp;
using testing_support::SongBytes;
using testing_support::Spit;

class ArchiveTest : public testing_support::ArchiveFixture {
  protected:
    // The member's bytes through the reader, or its problem.
    static std::string Read(ArchiveReader& reader, const ArchiveIndex& index,
                            const std::string& member) {
        const auto found =
            std::find_if(index.members.begin(), index.members.end(),
                         [&member](const IndexedMember& listed) { return listed.name == member; });
        ArchiveLimits limits;
        const MemberBytes read = reader.Read(
            static_cast<std::size_t>(found - index.members.begin()), SIZE_MAX, {limits, {}});
        return read.bytes ? *read.bytes : "problem: " + read.problem;
    }

    static std::vector<std::string> Names(const ArchiveSongs& songs) {
        std::vector<std::string> names;
        for (const ArchivedSong& song : songs.members) {
            names.push_back(song.name);
        }
        return names;
    }

    // The song of that name, as the archive lists it.
    static Song SongOf(const std::string& archive, const std::string& name) {
        for (const ArchivedSong& song : ListArchive(archive, 0).members) {
            if (song.name == name) {
                return {archive, name, song.entry};
            }
        }
        return {archive, name, SIZE_MAX};
    }
};

const std::vector<std::pair<std::string, std::string>> kSet{
    {"set/10 Boss.spc", SongBytes("Boss")},
    {"set/2 Map.spc", SongBytes("Map")},
    {"01 Title.spc", SongBytes("Title")},
    {"info.txt", "ripped by someone"},
};

// Each format lists its songs at any depth, leaves the rest, and reads them in any order.
TEST_F(ArchiveTest, EachFormatListsItsSongsAndReadsThemInAnyOrder) {
    RarWriter solid, plain(false);
    for (const auto& [name, data] : kSet) {
        solid.Add(name, data);
        plain.Add(name, data);
    }
    for (const std::string& archive :
         {Rar(solid), Rar(plain, "plain.rar"), Zip(kSet), SevenZip(kSet)}) {
        SCOPED_TRACE(archive);
        const ArchiveSongs songs = ListArchive(archive, 0);
        EXPECT_TRUE(songs.problems.empty()) << songs.problems.front();
        std::vector<std::string> sorted = Names(songs);
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted,
                  (std::vector<std::string>{"01 Title.spc", "set/10 Boss.spc", "set/2 Map.spc"}));
        const ArchiveIndex index = IndexArchive(archive);
        ArchiveReader reader(archive, index);
        for (const char* member : {"01 Title.spc", "set/2 Map.spc", "set/10 Boss.spc",
                                   "01 Title.spc", "set/10 Boss.spc"}) {
            const auto held = std::find_if(kSet.begin(), kSet.end(), [member](const auto& one) {
                return one.first == member;
            });
            EXPECT_EQ(Read(reader, index, member), held->second) << member;
        }
        const LibraryArchives archives;
        EXPECT_TRUE(archives.IsArchive(archive, true));
        const CollectedSongs collected = CollectSongs({archive}, &archives);
        ASSERT_EQ(collected.songs.size(), 3u);
        EXPECT_EQ(collected.songs[0].member, "01 Title.spc");
        EXPECT_EQ(collected.songs[2].member, "set/10 Boss.spc");
    }
}

struct PassedOverCase {
    const char* name;
    RarMember member;
    std::string told;  // after "'ARCHIVE/MEMBER': "
};

const PassedOverCase kPassedOver[] = {
    {"Link", {"link.spc", "/etc/passwd", 0120777}, "a link, folder or device, passed over"},
    {"Device", {"dev.spc", "", 020644}, "a link, folder or device, passed over"},
    {"Encrypted", {"secret.spc", "x", 0100644, true}, "encrypted, passed over"},
    {"DeclaredOverTheBound",
     {"huge.spc", "x", 0100644, false, static_cast<std::int64_t>(kMostMemberBytes) + 1},
     "larger than 16 MiB, passed over"},
};

class PassedOverTest : public ArchiveTest, public testing::WithParamInterface<PassedOverCase> {};

TEST_P(PassedOverTest, IsToldAndTheOtherSongsStay) {
    const std::string archive = Rar(RarWriter()
                                        .Add("a.spc", SongBytes("A"))
                                        .Add(GetParam().member)
                                        .Add("b.spc", SongBytes("B")));
    const ArchiveSongs songs = ListArchive(archive, 0);
    EXPECT_EQ(Names(songs), (std::vector<std::string>{"a.spc", "b.spc"}));
    EXPECT_EQ(songs.problems,
              std::vector<std::string>{"'" + archive + "/" + GetParam().member.name +
                                       "': " + GetParam().told});
}

INSTANTIATE_TEST_SUITE_P(Members, PassedOverTest, testing::ValuesIn(kPassedOver),
                         [](const auto& info) { return info.param.name; });

// Names that climb out of the folder become base names inside it, distinct where they meet;
// nothing is ever written outside the run's folder.
TEST_F(ArchiveTest, NamesThatClimbOutAreWrittenUnderTheirBaseNamesInside) {
    const std::vector<std::pair<std::string, std::string>> hostile{
        {"../x.spc", SongBytes("up")},
        {"/abs.spc", SongBytes("absolute")},
        {"a/../../x.spc", SongBytes("up twice")},
        {"win\\dir\\w.spc", SongBytes("windows")},
    };
    RarWriter rar;
    for (const auto& [name, data] : hostile) {
        rar.Add(name, data);
    }
    const std::string archive = Rar(rar);
    fs::create_directories(folder / "runtime" / "deep");
    SongSource source(System());
    std::vector<std::string> files;
    const std::vector<ArchivedSong> listed = ListArchive(archive, 0).members;
    ASSERT_EQ(listed.size(), hostile.size());
    for (std::size_t at = 0; at < listed.size(); ++at) {
        std::string problem;
        const std::optional<std::string> file =
            source.FileToPlay({archive, listed[at].name, listed[at].entry}, problem);
        ASSERT_TRUE(file) << problem;
        EXPECT_EQ(fs::path(*file).parent_path(), fs::path(*source.Folder()));
        EXPECT_EQ(Slurp(*file), hostile[at].second);
        files.push_back(fs::path(*file).filename().string());
    }
    EXPECT_EQ(files, (std::vector<std::string>{"x.spc", "abs.spc", "2-x.spc", "w.spc"}));
    for (const char* outside : {"x.spc", "abs.spc", "runtime/x.spc"}) {
        EXPECT_FALSE(fs::exists(folder / outside)) << outside;
    }
    EXPECT_FALSE(fs::exists("/abs.spc"));
}

// The run's folder is private; each song holds exactly its member's bytes until it has
// played; the folder goes with the source.
TEST_F(ArchiveTest, SongsAreExtractedIntoAPrivateFolderThatGoesWithTheRun) {
    const std::string archive =
        Rar(RarWriter().Add("a.spc", SongBytes("A")).Add("b.spc", SongBytes("B")));
    std::string folderMade;
    {
        SongSource source(System());
        std::string problem;
        const std::optional<std::string> a = source.FileToPlay(SongOf(archive, "a.spc"), problem);
        ASSERT_TRUE(a) << problem;
        folderMade = *source.Folder();
        EXPECT_TRUE(fs::path(folderMade)
                        .filename()
                        .string()
                        .starts_with("pelmora-loader." + std::to_string(::getpid()) + "."));
        EXPECT_EQ(fs::path(folderMade).parent_path(), folder / "runtime");
        struct stat status {};
        ASSERT_EQ(::stat(folderMade.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, 0700u);
        EXPECT_EQ(Slurp(*a), SongBytes("A"));
        EXPECT_EQ(source.Tag(SongOf(archive, "b.spc"))->title, "B");
        source.Played(SongOf(archive, "a.spc"), *a);
        EXPECT_FALSE(fs::exists(*a));
        EXPECT_TRUE(source.FileToPlay(SongOf(archive, "b.spc"), problem));
    }
    EXPECT_FALSE(fs::exists(folderMade));
}

// A size that lies, and a member larger than the bound as it is written, are no song, and
// leave no file; so is damage, and the songs read before it still play.
TEST_F(ArchiveTest, LiesDamageAndJunkAreToldAndLeaveNothing) {
    const std::string lying = Rar(
        RarWriter().Add(RarMember{"lies.spc", SongBytes("L"), 0100644, false, 100}), "lies.rsn");
    SongSource source(System());
    std::string problem;
    EXPECT_FALSE(source.FileToPlay(SongOf(lying, "lies.spc"), problem));
    EXPECT_EQ(problem, "'" + lying + "/lies.spc': its data is damaged");

    // A zip whose headers declare 1000 bytes for a member of 17 MiB: the bound holds as the
    // bytes are written, whatever the archive says.
    const std::string lyingZip = (folder / "lying.zip").string();
    Run("python3 -c \"import sys, zipfile, struct\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('big.spc', bytes(17 << 20))\n"
        "data = bytearray(open(sys.argv[1], 'rb').read())\n"
        "data[22:26] = struct.pack('<I', 1000)\n"
        "at = data.find(b'PK\\x01\\x02')\n"
        "data[at + 24:at + 28] = struct.pack('<I', 1000)\n"
        "open(sys.argv[1], 'wb').write(data)\" '" +
        lyingZip + "'");
    ASSERT_EQ(Names(ListArchive(lyingZip, 0)), std::vector<std::string>{"big.spc"});
    EXPECT_FALSE(source.FileToPlay(SongOf(lyingZip, "big.spc"), problem));
    EXPECT_EQ(problem, "'" + lyingZip + "/big.spc': larger than 16 MiB, passed over");
    EXPECT_TRUE(!source.Folder() || fs::is_empty(*source.Folder()));  // nothing was written

    RarWriter three;
    three.Add("1.spc", SongBytes("1")).Add("2.spc", SongBytes("2")).Add("3.spc", SongBytes("3"));
    std::string damaged = three.Bytes();
    const std::size_t third = damaged.rfind("3.spc") - 32;  // the third member's header
    damaged[third + 2] ^= 0x5A;
    Spit(folder / "damaged.rsn", damaged);
    const ArchiveSongs read = ListArchive((folder / "damaged.rsn").string(), 0);
    EXPECT_EQ(Names(read), (std::vector<std::string>{"1.spc", "2.spc"}));
    EXPECT_EQ(read.problems.size(), 1u);

    const std::string cut = three.Bytes().substr(0, three.Bytes().size() - 40000);
    Spit(folder / "cut.rsn", cut);
    const ArchiveSongs cutShort = ListArchive((folder / "cut.rsn").string(), 0);
    EXPECT_FALSE(cutShort.members.empty());
    EXPECT_FALSE(cutShort.problems.empty());

    Spit(folder / "junk.rsn", testing_support::BinaryJunk(5000));
    const ArchiveSongs junk = ListArchive((folder / "junk.rsn").string(), 0);
    EXPECT_TRUE(junk.members.empty());
    EXPECT_EQ(junk.problems, std::vector<std::string>{"'" + (folder / "junk.rsn").string() +
                                                      "': not a RAR, 7z or zip archive"});
}

TEST_F(ArchiveTest, NoMoreSongsThanTheBoundInAll) {
    RarWriter rar;
    for (int n = 0; n < 5; ++n) {
        rar.Add(std::to_string(n) + ".spc", "x");
    }
    const ArchiveSongs songs = ListArchive(Rar(rar), kMostArchivedSongs - 2);
    EXPECT_EQ(songs.members.size(), 2u);
    EXPECT_EQ(songs.problems.size(), 1u);
}

// A run that was killed leaves its folder; the next run removes it once that run's process
// is gone, and leaves what is not its own.
TEST_F(ArchiveTest, AFolderLeftByAKilledRunIsRemovedByTheNext) {
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const fs::path runtime = folder / "runtime";
    const fs::path left = runtime / ("pelmora-loader." + std::to_string(gone) + ".abcdef");
    const fs::path alive = runtime / ("pelmora-loader." + std::to_string(::getpid()) + ".ghijkl");
    fs::create_directories(left / "inner");
    Spit(left / "inner" / "song.spc", "x");
    fs::create_directory(alive);
    fs::create_directory(folder / "elsewhere");
    fs::create_directory_symlink(folder / "elsewhere",
                                 runtime / ("pelmora-loader." + std::to_string(gone) + ".linked"));
    RemoveLeftOverRunFolders(runtime.string());
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(folder / "elsewhere"));
    EXPECT_TRUE(fs::is_symlink(runtime / ("pelmora-loader." + std::to_string(gone) + ".linked")));
}

// The run's folder is made only where no other user can rename it: a runtime folder that
// others may write to without the sticky bit is passed over for the temporary folder.
TEST_F(ArchiveTest, TheRunsFolderIsMadeOnlyWhereNoOneElseCanRenameIt) {
    fs::permissions(folder / "runtime", fs::perms::all);
    const std::string archive = Rar(RarWriter().Add("a.spc", SongBytes("A")));
    SongSource source(System());
    std::string problem;
    const std::optional<std::string> file = source.FileToPlay(SongOf(archive, "a.spc"), problem);
    ASSERT_TRUE(file) << problem;
    EXPECT_EQ(fs::path(*source.Folder()).parent_path(), fs::path("/tmp"));
    EXPECT_TRUE(fs::is_empty(folder / "runtime"));
}

// A signal asks the source to stop: the decoding ends at once and writes nothing.
TEST_F(ArchiveTest, ASongBeingReadStopsWhenAsked) {
    const std::string archive = Rar(RarWriter().Add("big.spc", std::string(12 << 20, 'x')));
    bool stop = false;
    SongSource source(System(), [&stop] { return stop; });
    stop = true;
    std::string problem;
    EXPECT_FALSE(source.FileToPlay(SongOf(archive, "big.spc"), problem));
    EXPECT_EQ(problem, "");
    EXPECT_FALSE(source.Folder());
}

// Tags are read once per member in the archive's own order, whatever the queue's order; a
// copy's tag is its target's; what cannot be read is told by the song's path.
TEST_F(ArchiveTest, TagsOfArchivesAreReadOnceInTheArchivesOrder) {
    const std::string archive = Rar5(testing_support::Rar5Writer()
                                         .Add("b.spc", SongBytes("B", "90"))
                                         .Add("a.spc", SongBytes("A"))
                                         .Add({"copy.spc", "", false, 5, "b.spc"})
                                         .Add({"link.spc", "", false, 1, "a.spc"}));
    const std::string file = Path("plain.spc");
    Spit(file, SongBytes("Plain"));
    const LibraryArchives archives;
    const CollectedSongs collected = CollectSongs({archive, file}, &archives);
    ASSERT_EQ(collected.songs.size(), 4u);  // a, b, copy, and the plain song; the link told
    EXPECT_EQ(collected.problems.size(), 1u);
    std::vector<std::string> titles(collected.songs.size());
    ArchiveLimits limits;
    ReadSongTags(collected.songs, {limits, {}}, [&titles](std::size_t place, SongTag tag) {
        titles[place] = tag.problem.empty()
                            ? tag.tag->title + " " + std::to_string(*tag.tag->playSeconds)
                            : tag.problem;
    });
    EXPECT_EQ(titles, (std::vector<std::string>{"A 30", "B 90", "B 90", "Plain 30"}));
}

TEST(ArchiveNameTest, TheTypesReadAnyCase) {
    for (const char* archive : {"a.rsn", "A.RSN", "b.rar", "c.7z", "d.ZIP"}) {
        EXPECT_TRUE(IsArchiveName(archive)) << archive;
    }
    for (const char* other : {"a.spc", "a.rs", "rsn", "a.tar", "a.zipx"}) {
        EXPECT_FALSE(IsArchiveName(other)) << other;
    }
}

}  // namespace
}  // namespace pelmora
