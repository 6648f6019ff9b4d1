// Reading and atomically replacing the settings file on disk, and where it lives.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>

#include "settings/SettingsFile.h"
#include "support/Files.h"
#include "support/ScratchFolder.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

using testing_support::BinaryJunk;
using testing_support::Slurp;
using testing_support::Spit;

// The items a read gave, where the test has no use for the reason a file was unreadable.
int ReadSettings(const fs::path& file, LaunchSettings& settings) {
    // The three-argument overload fills in the reason and this wrapper throws it away. Only the
    // count of items read comes back, which the tests below expect to be 0 for a missing or
    // unreadable file.
    std::string unreadable;
    return pelmora::ReadSettings(file, settings, unreadable);
}

// A fresh folder per test, removed afterwards (with its permissions restored first).
class SettingsStorageTest : public testing::Test {
  protected:
    // Counts only the direct entries of dir, not those below it. The tests use it to show that a
    // save left nothing beside the target, for example 1 when only the settings file remains.
    std::size_t EntriesIn(const fs::path& dir) const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    // Declared before folder because members are built in declaration order, and folder takes its
    // value from scratch.Path().
    testing_support::ScratchFolder scratch{"pelmora-storage"};
    const fs::path folder = scratch.Path();
};

// Differs from the defaults in several fields, with spaces and non-ASCII characters in both paths
// and a grayed voice box, so a round trip that lost any of them would fail the comparison.
LaunchSettings Edited() {
    LaunchSettings s;
    s.mainPlayerPath = "/opt/Pelmora Dir/pelmora";
    s.musicFilePath = "/home/zoë/曲/a b.spc";
    s.voiceOff[3] = CheckState::Grayed;
    s.updateRate = "60";
    return s;
}

// The file must match FormatSettings byte for byte. It must also read back as kSettingsItemCount
// items equal to what was written. A single entry in the folder shows no temporary file was left
// behind.
TEST_F(SettingsStorageTest, WritesTheExactBytesAndReadsThemBack) {
    const fs::path file = folder / "pelmoral.cfg";
    ASSERT_TRUE(WriteSettings(file, Edited()));
    EXPECT_EQ(Slurp(file), FormatSettings(Edited()));

    LaunchSettings read;
    EXPECT_EQ(ReadSettings(file, read), kSettingsItemCount);
    EXPECT_EQ(read, Edited());
    EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST_F(SettingsStorageTest, SavingTwiceGivesTheSameBytesAndReplacesTheOldContent) {
    const fs::path file = folder / "pelmoral.cfg";
    // The old content is longer than the formatted defaults, so a save that wrote over the old
    // bytes without truncating would leave trailing x's and fail the comparison.
    Spit(file, std::string(1000, 'x'));
    ASSERT_TRUE(WriteSettings(file, LaunchSettings{}));
    const std::string first = Slurp(file);
    ASSERT_TRUE(WriteSettings(file, LaunchSettings{}));
    EXPECT_EQ(Slurp(file), first);
    // The defaults always format to this same byte count, so any change to the default layout
    // shows up here.
    EXPECT_EQ(first.size(), 86u);
}

TEST_F(SettingsStorageTest, CreatesAMissingFolder) {
    // Neither config nor deeper exists yet, so the save has to create both levels before it can
    // write the file.
    const fs::path file = folder / "config" / "deeper" / "pelmoral.cfg";
    ASSERT_TRUE(WriteSettings(file, Edited()));
    EXPECT_EQ(Slurp(file), FormatSettings(Edited()));
}

TEST_F(SettingsStorageTest, KeepsThePermissionsOfTheReplacedFile) {
    const fs::path file = folder / "pelmoral.cfg";
    Spit(file, "old");
    // A distinct mode is set on the old file; the check after the save shows that the replacement
    // carries it too.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteSettings(file, Edited()));
    // Masking with perms::all keeps only the nine permission bits and drops the setuid, setgid and
    // sticky bits.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Runs a check where permissions bind: as root, in a child that has become "nobody".
bool HoldsWithoutPrivileges(const std::function<bool()>& check) {
    // Without root, permissions already bind, so the check runs in this process.
    if (::geteuid() != 0) {
        return check();
    }
    // Privileges are dropped only in the child, so the parent keeps root for cleanup and for the
    // checks that follow.
    const pid_t child = ::fork();
    if (child == 0) {
        // setgid comes before setuid because a process that is no longer root may not change its
        // group. If either call fails, the child exits 1 instead of running the check with root's
        // rights.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    // The check holds only if the child was created, reaped, ended normally and exited 0. A failed
    // fork returns -1 and so gives false.
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(SettingsStorageTest, ReadOnlyFolderFailsWithTheReasonAndKeepsTheOldFileWhole) {
    const fs::path file = folder / "pelmoral.cfg";
    // The content ends in CR LF, so the exact bytes can be compared after the failed save.
    Spit(file, "old content\r\n");
    // Anyone may write the file itself: only the folder stands in the way of a new one.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read | fs::perms::others_write);
    // No one may write to the folder, so no new entry can be made in it. A replace by way of a
    // temporary file therefore fails even though the file itself stays writable.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);

    EXPECT_TRUE(HoldsWithoutPrivileges([&] {
        const WriteResult result = WriteSettings(file, Edited());
        // failure carries the system's error text. refused stays empty because no value was
        // rejected; only the disk operation failed.
        return !result && !result.refused && result.failure == "Permission denied";
    }));
    // The old bytes are unchanged and the folder still has one entry, so the failed save neither
    // truncated the file nor left a temporary behind.
    EXPECT_EQ(Slurp(file), "old content\r\n");
    EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST_F(SettingsStorageTest, AValueTheFileCannotKeepIsRefusedAndNothingIsWritten) {
    const fs::path file = folder / "pelmoral.cfg";
    Spit(file, "old content\r\n");
    LaunchSettings settings = Edited();
    // A CR LF inside a value would start a new line in the file and shift every later item, so the
    // save rejects it before touching the disk.
    settings.timeLimitSeconds = "1\r\n2";
    const WriteResult result = WriteSettings(file, settings);
    EXPECT_FALSE(result);
    ASSERT_TRUE(result.refused);
    // refused names the field as a pointer to member, together with the kind of problem, so a
    // caller can point the user at the exact field.
    EXPECT_EQ(result.refused->field, &LaunchSettings::timeLimitSeconds);
    EXPECT_EQ(result.refused->problem, ValueProblem::LineBreak);
    // The old content and the single entry show that the refusal came before anything was written
    // or created.
    EXPECT_EQ(Slurp(file), "old content\r\n");
    EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST_F(SettingsStorageTest, ASongWithACommaSavedTwiceGivesTheSameFileAndReadsBackWhole) {
    const fs::path file = folder / "pelmoral.cfg";
    LaunchSettings settings = Edited();
    // A comma in the music path must come back unchanged. Saving what was read must then give the
    // same bytes as the first save.
    settings.musicFilePath = "/home/me/Music/Zelda, A Link to the Past/01.spc";
    ASSERT_TRUE(WriteSettings(file, settings));
    LaunchSettings read;
    ASSERT_EQ(ReadSettings(file, read), kSettingsItemCount);
    EXPECT_EQ(read, settings);
    const std::string first = Slurp(file);
    ASSERT_TRUE(WriteSettings(file, read));
    EXPECT_EQ(Slurp(file), first);
}

// A dotfile manager's chain of links: the file it ends at is replaced, keeping its mode, and
// both links stay links.
TEST_F(SettingsStorageTest, WritesThroughAChainOfLinksKeepingTheTargetsMode) {
    fs::create_directories(folder / "dotfiles");
    fs::create_directories(folder / "config");
    const fs::path target = folder / "dotfiles" / "pelmoral.cfg";
    Spit(target, "old");
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The middle link is relative and resolves from config/ to dotfiles/pelmoral.cfg; the outer
    // link is absolute. The chain is file, then middle.cfg, then the regular file.
    fs::create_symlink("../dotfiles/pelmoral.cfg", folder / "config" / "middle.cfg");
    const fs::path file = folder / "config" / "pelmoral.cfg";
    fs::create_symlink(folder / "config" / "middle.cfg", file);

    ASSERT_TRUE(WriteSettings(file, Edited()));
    // Both links still being links shows that the save replaced the file at the end of the chain
    // and did not write a file over either link.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_TRUE(fs::is_symlink(folder / "config" / "middle.cfg"));
    EXPECT_EQ(Slurp(target), FormatSettings(Edited()));
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // config holds only the two links and dotfiles only the target, so no temporary file was left
    // in either folder.
    EXPECT_EQ(EntriesIn(folder / "config"), 2u);
    EXPECT_EQ(EntriesIn(folder / "dotfiles"), 1u);
}

TEST_F(SettingsStorageTest, ALoopOfLinksFailsWithItsReason) {
    const fs::path file = folder / "pelmoral.cfg";
    // The two links point at each other, so resolving either one never reaches a file. The system
    // then reports the error whose text the failure carries.
    fs::create_symlink(folder / "other.cfg", file);
    fs::create_symlink(file, folder / "other.cfg");
    const WriteResult result = WriteSettings(file, Edited());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, "Too many levels of symbolic links");
    EXPECT_TRUE(fs::is_symlink(file));
    // Both links remain, and nothing else was created by the failed save.
    EXPECT_EQ(EntriesIn(folder), 2u);
}

TEST_F(SettingsStorageTest, ALinkToAMissingFileCreatesItWithANewFilesMode) {
    const fs::path file = folder / "pelmoral.cfg";
    // dotfiles does not exist either, so the save has to create the folder the link points into as
    // well as the file.
    fs::create_symlink(folder / "dotfiles" / "new.cfg", file);
    // Fixing the umask makes the new file's mode independent of the test environment. The old mask
    // is restored right after the call so later tests see their own.
    const mode_t mask = ::umask(022);
    const WriteResult result = WriteSettings(file, Edited());
    ::umask(mask);
    // Streaming the failure into the assertion prints the system's reason if the save fails.
    ASSERT_TRUE(result) << result.failure;
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(Slurp(folder / "dotfiles" / "new.cfg"), FormatSettings(Edited()));
    EXPECT_EQ(fs::status(folder / "dotfiles" / "new.cfg").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                  fs::perms::others_read);
}

// A link to a device or a FIFO is never replaced by a file, nor does a file take its mode.
TEST_F(SettingsStorageTest, ALinkToSomethingThatIsNoRegularFileFails) {
    const fs::path fifo = folder / "fifo";
    // A named pipe is not a regular file. Afterwards it must still be a FIFO, which shows the save
    // did not rename a file over it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    const fs::path file = folder / "pelmoral.cfg";
    fs::create_symlink(fifo, file);
    const WriteResult result = WriteSettings(file, Edited());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.failure, "not a regular file");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_symlink(file));
    // The FIFO and the link are the only entries, so no temporary was left behind.
    EXPECT_EQ(EntriesIn(folder), 2u);
}

TEST_F(SettingsStorageTest, MissingFoldersAreMadePrivateAndExistingOnesKeepTheirMode) {
    // The existing folder gets mode 0750, which the last check expects to find unchanged.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    // A umask of 022 alone would give new folders group and others access. The expected owner-only
    // mode therefore shows the save makes missing folders private whatever the mask.
    const mode_t mask = ::umask(022);
    const WriteResult result = WriteSettings(folder / "config" / "deeper" / "pelmoral.cfg", {});
    ::umask(mask);
    ASSERT_TRUE(result);
    // The comparison is unmasked, so the new folders must also have no setuid, setgid or sticky
    // bit.
    EXPECT_EQ(fs::status(folder / "config").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder / "config" / "deeper").permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(folder).permissions(),
              fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

// What is told at start-up: nothing for a missing file, the reason for one that exists but
// cannot be read as a settings file.
TEST_F(SettingsStorageTest, AnUnreadableFileSaysWhyAndAMissingOneNothing) {
    const fs::path file = folder / "pelmoral.cfg";
    LaunchSettings read;
    std::string unreadable;
    // A missing file gives 0 items and an empty reason, so nothing is told at start-up.
    EXPECT_EQ(ReadSettings(file, read, unreadable), 0);
    EXPECT_EQ(unreadable, "");
    // A link whose target is absent counts as a missing file, not as an unreadable one.
    fs::create_symlink(folder / "absent.cfg", folder / "dangling.cfg");
    EXPECT_EQ(ReadSettings(folder / "dangling.cfg", read, unreadable), 0);
    EXPECT_EQ(unreadable, "");

    Spit(file, FormatSettings(Edited()));
    // With no permissions at all, root could still read the file, so this part runs under
    // HoldsWithoutPrivileges.
    fs::permissions(file, fs::perms::none);
    EXPECT_TRUE(HoldsWithoutPrivileges([&] {
        LaunchSettings asUser;
        std::string why;
        // asUser still equals the defaults, so a read that fails for permissions sets no field.
        return ReadSettings(file, asUser, why) == 0 && why == "Permission denied" &&
               asUser == LaunchSettings{};
    }));

    fs::create_directory(folder / "a folder");
    // The reason is the system's own text for reading a directory.
    EXPECT_EQ(ReadSettings(folder / "a folder", read, unreadable), 0);
    EXPECT_EQ(unreadable, "Is a directory");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0666), 0);
    EXPECT_EQ(ReadSettings(folder / "fifo", read, unreadable), 0);
    EXPECT_EQ(unreadable, "not a regular file");
    // After each failed read above, read still equals the defaults, so no failure leaves partial
    // values behind.
    EXPECT_EQ(read, LaunchSettings{});
}

// Gives the file to the user "nobody" when the tests run as root, so that the user whom
// HoldsWithoutPrivileges runs as owns it; otherwise the test's user owns it already.
void OwnedByTheUser(const fs::path& path) {
    // lchown changes the owner of the path itself, so for a link it is the link that changes
    // owner, not the file it points to.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
    }
}

// One file mode to try, with the refusal text the save is expected to give and the mode the file
// is expected to have afterwards.
struct ModeCase {
    const char* name;
    fs::perms mode;
    std::string refusal;  // "" when the save goes through
    fs::perms savedMode;  // the mode of the file afterwards
};

// A mode with owner write is saved; the write-only case becomes 0600, readable by its owner. A
// mode without owner write is refused and left as it was.
const ModeCase kModes[] = {
    {"ReadWrite", fs::perms(0640), "", fs::perms(0640)},
    {"ReadOnly", fs::perms(0444), "the settings file is read-only", fs::perms(0444)},
    {"NoAccess", fs::perms(0000), "the settings file is read-only", fs::perms(0000)},
    {"WriteOnlyIsMadeReadable", fs::perms(0200), "", fs::perms(0600)},
};

class SettingsModeTest : public SettingsStorageTest,
                         public testing::WithParamInterface<ModeCase> {};

// What the user protected stays protected, and what is saved can always be read back. As the
// file's owner, whom permissions bind.
TEST_P(SettingsModeTest, ProtectedFilesAreRefusedAndSavedOnesReadBack) {
    const fs::path file = folder / "pelmoral.cfg";
    Spit(file, "old\r\n");
    fs::permissions(file, GetParam().mode);
    // Both the folder and the file are given to the user the check runs as, so the permissions
    // bind as they do for an owner.
    OwnedByTheUser(folder);
    OwnedByTheUser(file);
    EXPECT_TRUE(HoldsWithoutPrivileges([&] {
        // The start-up check must predict the save: the same text the save then reports, or empty
        // when the save goes through.
        const bool toldBeforehand = WhySettingsCannotBeSaved(file) == GetParam().refusal;
        const WriteResult result = WriteSettings(file, Edited());
        LaunchSettings read;
        std::string unreadable;
        // A save that goes through must read back in full. After a refusal the old bytes must
        // remain, except at mode 0000, where even the owner cannot read them to compare.
        const bool readBack = GetParam().refusal.empty()
                                  ? ReadSettings(file, read, unreadable) == kSettingsItemCount
                                  : Slurp(file) == "old\r\n" || GetParam().mode == fs::perms(0);
        return toldBeforehand && result.failure == GetParam().refusal && readBack;
    }));
    // The parent checks the mode afterwards: 0600 for the write-only case, otherwise the mode that
    // was set.
    EXPECT_EQ(fs::status(file).permissions(), GetParam().savedMode);
    EXPECT_EQ(EntriesIn(folder), 1u);
}

// Each instance is named after its case's name field. Google Test accepts only letters, digits and
// underscores in such names.
INSTANTIATE_TEST_SUITE_P(Modes, SettingsModeTest, testing::ValuesIn(kModes),
                         [](const auto& info) { return info.param.name; });

struct LinkOwnerCase {
    const char* name;
    fs::perms folderMode;
    bool foreignLink;  // the link belongs to another user ("nobody"); the folder to the test's
    // Whether the save and the read go through the link to its target.
    bool followed;
};

// The kernel's rule for links (fs.protected_symlinks): in a sticky folder that others may
// write to, a link is followed only when it is the user's own or the folder owner's.
const LinkOwnerCase kLinkOwners[] = {
    {"OwnLinkInSharedFolder", fs::perms(01777), false, true},
    {"ForeignLinkInSharedFolder", fs::perms(01777), true, false},
    {"ForeignLinkInPrivateFolder", fs::perms(0755), true, true},
    {"ForeignLinkInWritableFolderWithoutStickyBit", fs::perms(0777), true, true},
};

class LinkOwnerTest : public SettingsStorageTest,
                      public testing::WithParamInterface<LinkOwnerCase> {};

TEST_P(LinkOwnerTest, ALinkIsFollowedAsTheKernelWouldFollowIt) {
    // Giving a link to another user needs root, so the foreign-link cases are skipped otherwise.
    if (GetParam().foreignLink && ::geteuid() != 0) {
        GTEST_SKIP() << "a link of another user's can only be made as root";
    }
    const fs::path shared = folder / "shared";
    fs::create_directory(shared);
    const fs::path victim = folder / "victim.txt";
    Spit(victim, "the user's own file\n");
    const fs::path file = shared / "pelmoral.cfg";
    // The link points out of shared to the user's own file, so following it where it must not be
    // followed would overwrite that file.
    fs::create_symlink(victim, file);
    if (GetParam().foreignLink) {
        ASSERT_EQ(::lchown(file.c_str(), 65534, 65534), 0);
    }
    // The folder's mode is set only after the link is made, so creating the link does not depend
    // on it.
    fs::permissions(shared, GetParam().folderMode);

    const WriteResult result = WriteSettings(file, Edited());
    LaunchSettings read;
    std::string unreadable;
    // The read is checked against the same link rule as the save.
    const int itemsRead = ReadSettings(file, read, unreadable);
    EXPECT_TRUE(fs::is_symlink(file));
    if (GetParam().followed) {
        EXPECT_TRUE(result) << result.failure;
        EXPECT_EQ(itemsRead, kSettingsItemCount);
        EXPECT_EQ(Slurp(victim), FormatSettings(Edited()));
    } else {
        // The save, the start-up check and the read all give this same reason, so the user is told
        // one thing at each point.
        const std::string why =
            "it is a link of another user's in a folder that others may write to";
        EXPECT_EQ(result.failure, why);
        EXPECT_EQ(WhySettingsCannotBeSaved(file), why);
        EXPECT_EQ(itemsRead, 0);
        EXPECT_EQ(unreadable, why);
        EXPECT_EQ(Slurp(victim), "the user's own file\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Owners, LinkOwnerTest, testing::ValuesIn(kLinkOwners),
                         [](const auto& info) { return info.param.name; });

// The system follows at most 40 links in one path, and so do the reading and the save.
TEST_F(SettingsStorageTest, FortyLinksAreReadAndSavedAndFortyOneNeither) {
    // Each link points at the one before it, starting from the target. linkN therefore needs N
    // links to reach the file: 40 for link40, 41 for link41.
    const fs::path target = folder / "target.cfg";
    Spit(target, FormatSettings(Edited()));
    fs::path chain = target;
    for (int link = 1; link <= 41; ++link) {
        const fs::path next = folder / ("link" + std::to_string(link));
        fs::create_symlink(chain, next);
        chain = next;
        // Links 1 to 39 are only built; the read and the save are checked at 40 and at 41.
        if (link < 40) {
            continue;
        }
        LaunchSettings read;
        std::string unreadable;
        const int itemsRead = ReadSettings(chain, read, unreadable);
        // The save through link40 writes the same settings into the target, so the later read
        // through link41 could only fail because of the link count.
        const WriteResult saved = WriteSettings(chain, Edited());
        if (link == 40) {
            EXPECT_EQ(itemsRead, kSettingsItemCount) << unreadable;
            EXPECT_TRUE(saved) << saved.failure;
        } else {
            EXPECT_EQ(itemsRead, 0);
            EXPECT_EQ(unreadable, "Too many levels of symbolic links");
            EXPECT_EQ(saved.failure, "Too many levels of symbolic links");
        }
    }
}

// The start-up check says what the save will meet: for what cannot be read, whether a save
// can still replace it.
TEST_F(SettingsStorageTest, WhatCannotBeReadIsToldWhetherASaveCanReplaceIt) {
    const fs::path fifo = folder / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    fs::create_symlink(fifo, folder / "to-fifo");
    // /dev/null is a character device, another kind of file that is not regular.
    fs::create_symlink("/dev/null", folder / "to-null");
    fs::create_directory(folder / "a folder");
    fs::create_symlink(folder / "loop2", folder / "loop1");
    fs::create_symlink(folder / "loop1", folder / "loop2");
    // Each pair is an entry name and the reason that both the start-up check and the save give for
    // it.
    const std::pair<const char*, const char*> cases[] = {
        {"fifo", "not a regular file"},
        {"to-fifo", "not a regular file"},
        {"to-null", "not a regular file"},
        {"a folder", "Is a directory"},
        {"loop1", "Too many levels of symbolic links"},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        // LoadSettings reports separately why the file cannot be read and why a save would fail.
        // For each case here both are set, and unsavable must match the save's own failure.
        const LoadedSettings loaded = LoadSettings(folder / name);
        EXPECT_FALSE(loaded.unreadable.empty());
        EXPECT_EQ(loaded.unsavable, why);
        EXPECT_EQ(WriteSettings(folder / name, Edited()).failure, why);
    }
    // A missing file can be created by a save, so nothing is reported as unsavable.
    EXPECT_EQ(LoadSettings(folder / "absent.cfg").unsavable, "");
}

TEST_F(SettingsStorageTest, FolderInPlaceOfTheFileFailsWithoutLeavingATemporary) {
    const fs::path file = folder / "pelmoral.cfg";
    // A directory with content sits at the file's path. The save must fail, and the directory and
    // its content must remain.
    fs::create_directory(file);
    Spit(file / "inside", "kept");

    EXPECT_FALSE(WriteSettings(file, Edited()));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(Slurp(file / "inside"), "kept");
    EXPECT_EQ(EntriesIn(folder), 1u);

    // read starts out as Edited(), so the check shows a failed read leaves the settings as they
    // were instead of resetting them.
    LaunchSettings read = Edited();
    EXPECT_EQ(ReadSettings(file, read), 0);
    EXPECT_EQ(read, Edited());
}

TEST_F(SettingsStorageTest, FileInPlaceOfTheFolderFails) {
    // config is a file where a folder is needed, so the parent folder cannot be made; the file
    // must keep its content.
    Spit(folder / "config", "a file");
    EXPECT_FALSE(WriteSettings(folder / "config" / "pelmoral.cfg", Edited()));
    EXPECT_EQ(Slurp(folder / "config"), "a file");
}

TEST_F(SettingsStorageTest, MissingFileReadsNothing) {
    LaunchSettings read;
    EXPECT_EQ(ReadSettings(folder / "absent.cfg", read), 0);
    EXPECT_EQ(read, LaunchSettings{});
}

TEST_F(SettingsStorageTest, FiftyMegabytesOfBinaryJunkReadNothing) {
    const fs::path file = folder / "pelmoral.cfg";
    // 50u << 20 is 50 × 1,048,576 bytes.
    Spit(file, BinaryJunk(50u << 20));
    LaunchSettings read;
    EXPECT_EQ(ReadSettings(file, read), 0);
    EXPECT_EQ(read, LaunchSettings{});
}

TEST_F(SettingsStorageTest, FileWithANulByteIsBinaryAndReadsNothing) {
    const fs::path file = folder / "pelmoral.cfg";
    // One NUL after an otherwise valid file makes the whole file count as binary, so not even the
    // valid items before it are taken.
    Spit(file, FormatSettings(Edited()) + std::string(1, '\0'));
    LaunchSettings read;
    EXPECT_EQ(ReadSettings(file, read), 0);
    EXPECT_EQ(read, LaunchSettings{});
}

TEST_F(SettingsStorageTest, FiftyMegabytesOnOneLineEndTheReadingAtTheFirstItem) {
    const fs::path file = folder / "pelmoral.cfg";
    // The reading ends at the over-long first line with no items and an empty reason, so the
    // /music line after it is never taken.
    Spit(file, std::string(50u << 20, 'x') + "\r\n/music\r\n");
    LaunchSettings read;
    std::string unreadable;
    EXPECT_EQ(ReadSettings(file, read, unreadable), 0);
    EXPECT_EQ(unreadable, "");
    EXPECT_EQ(read, LaunchSettings{});
}

// The reader stops at the most that 21 items at the bound could take: what lies beyond is
// never read, so the blanks in front of the path take the whole of what is read.
TEST_F(SettingsStorageTest, NothingBeyondTheMostTwentyOneItemsCanTakeIsRead) {
    const fs::path file = folder / "pelmoral.cfg";
    // With kMostFileBytes - 1 blanks, what is read ends at the path's first character, so the one
    // item is "/". With kMostFileBytes blanks, only blanks are read and no item is found.
    Spit(file, std::string(kMostFileBytes - 1, ' ') + "/opt/pelmora\r\n");
    LaunchSettings read;
    EXPECT_EQ(ReadSettings(file, read), 1);
    EXPECT_EQ(read.mainPlayerPath, "/");
    Spit(file, std::string(kMostFileBytes, ' ') + "/opt/pelmora\r\n");
    read = LaunchSettings{};
    EXPECT_EQ(ReadSettings(file, read), 0);
}

// Sets an environment variable for one scope, restoring the old value afterwards.
class ScopedEnv {
  public:
    // The old value, if there is one, is saved before it is overwritten; a null value unsets the
    // variable.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Puts back the old value, or unsets the variable if it was not set before.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    // Copying is deleted because two copies would each restore the variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    // An empty optional means the variable was not set, which is different from a variable set to
    // the empty string.
    std::optional<std::string> old_;
};

TEST(SettingsFilePathTest, FollowsTheXdgConfigRule) {
    const ScopedEnv home("HOME", "/home/someone");
    struct Case {
        const char* xdgConfigHome;
        const char* expected;
    };
    // XDG_CONFIG_HOME is used only when it holds an absolute path. Unset, empty or relative values
    // all fall back to $HOME/.config.
    for (const Case c : {Case{"/custom/config", "/custom/config/pelmoral.cfg"},
                         Case{nullptr, "/home/someone/.config/pelmoral.cfg"},
                         Case{"", "/home/someone/.config/pelmoral.cfg"},
                         Case{"relative/dir", "/home/someone/.config/pelmoral.cfg"}}) {
        // Each case's scope restores XDG_CONFIG_HOME before the next case starts; HOME stays set
        // for the whole loop.
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(SettingsFilePath(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace pelmora
