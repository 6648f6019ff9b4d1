// Members read by their place in the index, from archives the tests write: a RAR 5 copy or
// hard link holds its target's bytes; twins of one name each keep their own; what one library
// cannot decode the other is asked for, and the bytes are checked against the headers'
// checksums whoever decoded them; a solid 7z set reads through what it passes over; and a
// reading that is asked to stop stops at once.
#include <gtest/gtest.h>

#include <chrono>

#include "soundtrack/ArchiveIndex.h"
#include "soundtrack/ArchiveReader.h"
#include "support/ArchiveFixtures.h"

namespace pelmora {
namespace {

using testing_support::Rar5Writer;
using testing_support::RarMember;
using testing_support::RarWriter;
using testing_support::SongBytes;

class ArchiveReaderTest : public testing_support::ArchiveFixture {
  protected:
    // The members' bytes, or "problem: " and why, read through one reader in the order given.
    static std::vector<std::string> ReadInOrder(const std::string& archive,
                                                const std::vector<std::size_t>& members,
                                                std::size_t most = SIZE_MAX) {
        const ArchiveIndex index = IndexArchive(archive);
        ArchiveReader reader(archive, index);
        ArchiveLimits limits;
        std::vector<std::string> read;
        for (const std::size_t member : members) {
            const MemberBytes bytes = reader.Read(member, most, {limits, {}});
            read.push_back(bytes.bytes ? *bytes.bytes : "problem: " + bytes.problem);
        }
        return read;
    }
};

TEST_F(ArchiveReaderTest, Rar5CopiesAndHardLinksReadTheirTargetsBytes) {
    const std::string archive = Rar5(Rar5Writer()
                                         .Add("a.spc", SongBytes("A"))
                                         .Add("b.spc", SongBytes("B"))
                                         .Add({"copy.spc", "", false, 5, "a.spc"})
                                         .Add({"link.spc", "", false, 4, "b.spc"}));
    EXPECT_EQ(ReadInOrder(archive, {2, 3, 0}),
              (std::vector<std::string>{SongBytes("A"), SongBytes("B"), SongBytes("A")}));
}

// Twins, which zip and 7z allow, are told apart by their places.
TEST_F(ArchiveReaderTest, TwinsOfOneNameKeepTheirOwnBytes) {
    const std::string zip = Zip({{"01.spc", SongBytes("One")}, {"01.spc", SongBytes("Two")}});
    EXPECT_EQ(ReadInOrder(zip, {1, 0}),
              (std::vector<std::string>{SongBytes("Two"), SongBytes("One")}));
}

// libarchive reads no Deflate64; libunarr, asked next, does. A RAR 4 member whose declared
// size lies fails libunarr's checksum, and libarchive's bytes fail the loader's own check.
TEST_F(ArchiveReaderTest, TheOtherLibraryIsAskedAndEveryByteChecked) {
    std::string pattern;
    while (pattern.size() < 70000) {
        pattern += "Deflate64 compresses this line well. ";
    }
    const std::string deflate64 =
        SevenZip({{"a.spc", pattern}}, "-tzip -mm=Deflate64", "deflate64.zip");
    EXPECT_EQ(ReadInOrder(deflate64, {0}), std::vector<std::string>{pattern});

    const std::string lying =
        Rar(RarWriter().Add(RarMember{"lies.spc", SongBytes("L"), 0100644, false, 100}));
    EXPECT_EQ(ReadInOrder(lying, {0}), std::vector<std::string>{"problem: its data is damaged"});
}

// A checksum that fails, and junk that claims to be deflated, are told; nothing is read.
TEST_F(ArchiveReaderTest, DataThatFailsItsCheckIsTold) {
    std::string bad = testing_support::Slurp(
        Zip({{"a.spc", SongBytes("A")}, {"b.spc", std::string(5000, 'b')}}, "bad.zip"));
    bad[bad.find("PK\x03\x04") + 30 + 5 + 10] ^= 0x55;  // into a.spc's deflated data
    testing_support::Spit(folder / "bad.zip", bad);
    const std::vector<std::string> read = ReadInOrder(Path("bad.zip"), {0, 1});
    EXPECT_TRUE(read[0].starts_with("problem: ")) << read[0].substr(0, 40);
    EXPECT_EQ(read[1], std::string(5000, 'b'));
}

// libarchive skips a member of a solid 7z block wrongly: read through, it leaves the songs
// after it whole.
TEST_F(ArchiveReaderTest, ASolid7zSetReadsThroughWhatItPassesOver) {
    // libarchive's skip goes wrong at such a size, a multiple of its own blocks.
    std::string notes;
    while (notes.size() < (3u << 20)) {
        notes += "notes on the rip\n";
    }
    notes.resize(3u << 20);
    // Songs whose sound memory does not compress, as real songs' barely does.
    std::vector<std::string> songs;
    std::uint32_t noise = 2463534242u;
    for (const char* title : {"1", "2", "3"}) {
        std::string song = SongBytes(title);
        for (std::size_t at = 0x100; at < 0x10100; ++at) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            song[at] = static_cast<char>(noise);
        }
        songs.push_back(song);
    }
    const std::string set = SevenZip(
        {{"0 notes.txt", notes}, {"1.spc", songs[0]}, {"2.spc", songs[1]}, {"3.spc", songs[2]}},
        "");  // 7-Zip's defaults: one solid LZMA2 block
    ASSERT_EQ(IndexArchive(set).members.size(), 4u);
    EXPECT_TRUE(ReadInOrder(set, {1, 2, 3, 1}) ==
                (std::vector<std::string>{songs[0], songs[1], songs[2], songs[0]}));
    EXPECT_TRUE(ReadInOrder(set, {2}, 0x30) == std::vector<std::string>{songs[1].substr(0, 0x30)});
}

TEST_F(ArchiveReaderTest, AReadingAskedToStopStopsAtOnce) {
    const std::string archive =
        Rar(RarWriter().Add("big.spc", std::string(12 << 20, 'x')).Add("b.spc", "b"));
    const ArchiveIndex index = IndexArchive(archive);
    ArchiveReader reader(archive, index);
    ArchiveLimits limits;
    int asked = 0;
    const auto started = std::chrono::steady_clock::now();
    const MemberBytes read = reader.Read(1, SIZE_MAX, {limits, [&asked] { return ++asked > 1; }});
    EXPECT_TRUE(read.stopped);
    EXPECT_FALSE(read.bytes);
    EXPECT_EQ(asked, 2);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    // Asked again without a stop, it reads on.
    EXPECT_EQ(*reader.Read(1, SIZE_MAX, {limits, {}}).bytes, "b");
}

}  // namespace
}  // namespace pelmora
