// Archives listed as the loader lists them, once, in their own order, from archives the tests
// write: every member's name in UTF-8 in the C locale this test runs in, whatever the format
// stores (RAR's own Unicode encoding, code page 437, UTF-8, UTF-16); RAR's old blocks, which
// are no damage; members that do not play, each with its reason; and archives cut short.
#include <gtest/gtest.h>

#include <algorithm>

#include "soundtrack/ArchiveIndex.h"
#include "support/ArchiveFixtures.h"

namespace pelmora {
namespace {

using testing_support::Rar5Member;
using testing_support::Rar5Writer;
using testing_support::RarMember;
using testing_support::RarWriter;
using testing_support::SongBytes;
using testing_support::Spit;

// The names the index lists, in its order.
std::vector<std::string> Names(const ArchiveIndex& index) {
    std::vector<std::string> names;
    for (const IndexedMember& member : index.members) {
        names.push_back(member.name);
    }
    return names;
}

const std::vector<std::string> kWorldNames{"01 タイトル画面.spc", "02 Café.spc", "03 Ελληνικά.spc",
                                           "04 🎵 Fanfare.spc"};

class ArchiveIndexTest : public testing_support::ArchiveFixture {};

// zip by Python (Café in code page 437 without the UTF-8 flag, the others in UTF-8 with it),
// 7z by 7-Zip (UTF-16), RAR 5 (UTF-8), and RAR 4 in each of its ways.
TEST_F(ArchiveIndexTest, NamesAreUtf8WhateverTheArchiveStores) {
    testing_support::Members members;
    Rar5Writer rar5;
    for (const std::string& name : kWorldNames) {
        members.push_back({name, SongBytes(name)});
        rar5.Add(name, SongBytes(name));
    }
    RarWriter rar4;
    rar4.Add(RarMember{kWorldNames[0], "1", 0100644, false, -1, kWorldNames[0], true});  // UTF-8
    rar4.Add(RarMember{kWorldNames[1], "2", 0100644, false, -1, "02 Caf\x82.spc"});  // code page
    rar4.Add(RarMember{kWorldNames[2], "3"});  // UTF-8 without RAR's flag
    rar4.Add(RarMember{
        kWorldNames[3], "4", 0100644, false, -1,
        testing_support::RarUnicodeField("04 ?? Fanfare.spc", u"04 \U0001F3B5 Fanfare.spc"),
        true});  // RAR's own encoding, beyond the BMP
    for (const std::string& archive : {Zip(members), SevenZip(members), Rar5(rar5), Rar(rar4)}) {
        SCOPED_TRACE(archive);
        const ArchiveIndex index = IndexArchive(archive);
        EXPECT_EQ(index.problem, "");
        std::vector<std::string> names = Names(index);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, kWorldNames);
    }
}

TEST_F(ArchiveIndexTest, Rar4OldCommentsAndUnixOwnersAreNoDamage) {
    RarWriter rar;
    rar.Comment("Ripped from the cartridge").Add(RarMember{"1.spc", "one"});
    rar.Add(RarMember{"2.spc", "two", 0100644, false, -1, "", false, 20, 0x30, false, true});
    const ArchiveIndex index = IndexArchive(Rar(rar));
    EXPECT_EQ(index.problem, "");
    EXPECT_EQ(Names(index), (std::vector<std::string>{"1.spc", "2.spc"}));
}

struct PassedOverCase {
    const char* name;
    std::string archive;  // its bytes
    std::string passedOver;
};

std::vector<PassedOverCase> PassedOverCases() {
    const auto rar4 = [](RarMember member) {
        return RarWriter().Add("ok.spc", "x").Add(std::move(member)).Bytes();
    };
    const auto rar5 = [](Rar5Member member) {
        return Rar5Writer().Add("ok.spc", "x").Add(std::move(member)).Bytes();
    };
    RarMember rar15{"m.spc", "x"};
    rar15.version = 15;
    rar15.method = 0x33;
    RarMember split4{"m.spc", "x"};
    split4.splitAfter = true;
    Rar5Member rar7{"m.spc", "x"};
    rar7.algorithm = 1;
    return {
        {"Rar4Rar15Method", rar4(rar15), UnreadableMethod("RAR 1.5's method")},
        {"Rar4InAnotherVolume", rar4(split4), kInAnotherVolume},
        {"Rar4Encrypted", rar4(RarMember{"m.spc", "x", 0100644, true}), kEncrypted},
        {"Rar5Encrypted", rar5(Rar5Member{"m.spc", "x", true}), kEncrypted},
        {"Rar5InAnotherVolume", rar5(Rar5Member{"m.spc", "x", false, 0, "", true}),
         kInAnotherVolume},
        {"Rar5Link", rar5(Rar5Member{"m.spc", "", false, 1, "/etc/passwd"}), kNotAFile},
        {"Rar5CopyOfNothing", rar5(Rar5Member{"m.spc", "", false, 5, "gone.spc"}), kLinkOutside},
        {"Rar5Rar7Method", rar5(rar7), UnreadableMethod("RAR 7's method")},
    };
}

class PassedOverTest : public ArchiveIndexTest,
                       public testing::WithParamInterface<PassedOverCase> {};

TEST_P(PassedOverTest, SaysWhyAndKeepsTheRest) {
    Spit(folder / "set.rar", GetParam().archive);
    const ArchiveIndex index = IndexArchive(Path("set.rar"));
    EXPECT_EQ(index.problem, "");
    ASSERT_EQ(Names(index), (std::vector<std::string>{"ok.spc", "m.spc"}));
    EXPECT_EQ(index.members[0].passedOver, "");
    EXPECT_EQ(index.members[1].passedOver, GetParam().passedOver);
}

INSTANTIATE_TEST_SUITE_P(Members, PassedOverTest, testing::ValuesIn(PassedOverCases()),
                         [](const auto& info) { return info.param.name; });

// A copy or a hard link holds the bytes of the latest member of its target's name before it.
TEST_F(ArchiveIndexTest, Rar5CopiesAndHardLinksHoldTheirTargetsBytes) {
    const ArchiveIndex index =
        IndexArchive(Rar5(Rar5Writer()
                              .Add("タイトル.spc", "first")
                              .Add("タイトル.spc", "second")
                              .Add({"copy.spc", "", false, 5, "タイトル.spc"})
                              .Add({"link.spc", "", false, 4, "タイトル.spc"})));
    ASSERT_EQ(index.members.size(), 4u);
    EXPECT_EQ(index.members[2].passedOver, "");
    EXPECT_EQ(index.members[2].bytesOf, 1u);
    EXPECT_EQ(index.members[3].bytesOf, 1u);
}

// An archive whose format has an end and lacks it is cut short; the members before stay.
TEST_F(ArchiveIndexTest, WhatLacksItsEndIsCutShort) {
    const std::string zip = testing_support::Slurp(
        Zip({{"1.spc", SongBytes("1")}, {"2.spc", SongBytes("2")}}, "whole.zip", "ZIP_STORED"));
    const std::string sevenZip =
        testing_support::Slurp(SevenZip({{"1.spc", SongBytes("1")}}, "-ms=on", "whole.7z"));
    const struct {
        std::string name, bytes;
    } cut[] = {
        {"rar5.rar", Rar5Writer().Add("1.spc", "x").Add("2.spc", "y").WithoutEnd().Bytes()},
        {"rar4.rsn", RarWriter().Add("1.spc", "x").Add("2.spc", "y").WithoutEnd().Bytes()},
        {"zip.zip", zip.substr(0, zip.rfind("PK\x01\x02"))},
        {"7z.7z", sevenZip.substr(0, sevenZip.size() - 10)},
    };
    for (const auto& [name, bytes] : cut) {
        SCOPED_TRACE(name);
        Spit(folder / name, bytes);
        EXPECT_EQ(IndexArchive(Path(name)).problem, "cut short");
    }
    EXPECT_EQ(Names(IndexArchive(Path("rar5.rar"))), (std::vector<std::string>{"1.spc", "2.spc"}));

    // RAR 2.0 wrote no end block: an archive of its own is whole without one.
    RarWriter old;
    old.Add(RarMember{"1.spc", "x", 0100644, false, -1, "", false, 20}).WithoutEnd();
    EXPECT_EQ(IndexArchive(Rar(old, "old.rar")).problem, "");
}

TEST_F(ArchiveIndexTest, DamageAndEncryptedNamesAreTold) {
    std::string damaged = Rar5Writer().Add("1.spc", "x").Add("2.spc", "y").Bytes();
    damaged[damaged.find("2.spc")] ^= 0x20;
    Spit(folder / "damaged.rar", damaged);
    const ArchiveIndex index = IndexArchive(Path("damaged.rar"));
    EXPECT_EQ(index.problem, "damaged (a header does not match its checksum)");
    EXPECT_EQ(Names(index), std::vector<std::string>{"1.spc"});
    EXPECT_EQ(IndexArchive(Rar5(Rar5Writer().EncryptedHeaders().Add("1.spc", "x"))).problem,
              "its names are encrypted");
    Spit(folder / "junk.rar", "Rar!\x1a\x07\x01\x00" + testing_support::BinaryJunk(3000));
    EXPECT_FALSE(IndexArchive(Path("junk.rar")).problem.empty());
}

}  // namespace
}  // namespace pelmora
