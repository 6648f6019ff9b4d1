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

namespace pelmora {
namespace {

namespace fs = std::filesystem;

using testing_support::BinaryJunk;
using testing_support::Slurp;
using testing_support::Spit;

// A fresh folder per test, removed afterwards (with its permissions restored first).
class SettingsStorageTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "pelmora-storage-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder);
    }
    std::size_t EntriesIn(const fs::path& dir) const {
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path folder;
};

LaunchSettings Edited() {
    LaunchSettings s;
    s.mainPlayerPath = "/opt/Pelmora Dir/pelmora";
    s.musicFilePath = "/home/zoë/曲/a b.spc";
    s.voiceOff[3] = CheckState::Grayed;
    s.updateRate = "60";
    return s;
}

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
    Spit(file, std::string(1000, 'x'));
    ASSERT_TRUE(WriteSettings(file, LaunchSettings{}));
    const std::string first = Slurp(file);
    ASSERT_TRUE(WriteSettings(file, LaunchSettings{}));
    EXPECT_EQ(Slurp(file), first);
    EXPECT_EQ(first.size(), 86u);
}

TEST_F(SettingsStorageTest, CreatesAMissingFolder) {
    const fs::path file = folder / "config" / "deeper" / "pelmoral.cfg";
    ASSERT_TRUE(WriteSettings(file, Edited()));
    EXPECT_EQ(Slurp(file), FormatSettings(Edited()));
}

TEST_F(SettingsStorageTest, KeepsThePermissionsOfTheReplacedFile) {
    const fs::path file = folder / "pelmoral.cfg";
    Spit(file, "old");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(WriteSettings(file, Edited()));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Runs a check where permissions bind: as root, in a child that has become "nobody".
bool HoldsWithoutPrivileges(const std::function<bool()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && check() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

TEST_F(SettingsStorageTest, ReadOnlyFolderFailsAndKeepsTheOldFileWhole) {
    const fs::path file = folder / "pelmoral.cfg";
    Spit(file, "old content\r\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read |
                                fs::perms::others_exec);

    EXPECT_TRUE(HoldsWithoutPrivileges([&] { return !WriteSettings(file, Edited()); }));
    EXPECT_EQ(Slurp(file), "old content\r\n");
    EXPECT_EQ(EntriesIn(folder), 1u);
}

TEST_F(SettingsStorageTest, FolderInPlaceOfTheFileFailsWithoutLeavingATemporary) {
    const fs::path file = folder / "pelmoral.cfg";
    fs::create_directory(file);
    Spit(file / "inside", "kept");

    EXPECT_FALSE(WriteSettings(file, Edited()));
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(Slurp(file / "inside"), "kept");
    EXPECT_EQ(EntriesIn(folder), 1u);

    LaunchSettings read = Edited();
    EXPECT_EQ(ReadSettings(file, read), 0);
    EXPECT_EQ(read, Edited());
}

TEST_F(SettingsStorageTest, FileInPlaceOfTheFolderFails) {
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
    Spit(file, BinaryJunk(50u << 20));
    LaunchSettings read;
    EXPECT_EQ(ReadSettings(file, read), 0);
    EXPECT_EQ(read, LaunchSettings{});
}

TEST_F(SettingsStorageTest, FileWithANulByteIsBinaryAndReadsNothing) {
    const fs::path file = folder / "pelmoral.cfg";
    Spit(file, FormatSettings(Edited()) + std::string(1, '\0'));
    LaunchSettings read;
    EXPECT_EQ(ReadSettings(file, read), 0);
    EXPECT_EQ(read, LaunchSettings{});
}

TEST_F(SettingsStorageTest, FiftyMegabytesOfTextReadAsTheRulesSay) {
    const fs::path file = folder / "pelmoral.cfg";
    const std::string hugePath(50u << 20, 'x');
    Spit(file, hugePath + "\r\n/music\r\n");
    LaunchSettings read;
    EXPECT_EQ(ReadSettings(file, read), 2);
    EXPECT_EQ(read.mainPlayerPath, hugePath);
    EXPECT_EQ(read.musicFilePath, "/music");
}

// Sets an environment variable for one scope, restoring the old value afterwards.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsFilePathTest, FollowsTheXdgConfigRule) {
    const ScopedEnv home("HOME", "/home/someone");
    struct Case {
        const char* xdgConfigHome;
        const char* expected;
    };
    for (const Case c : {Case{"/custom/config", "/custom/config/pelmoral.cfg"},
                         Case{nullptr, "/home/someone/.config/pelmoral.cfg"},
                         Case{"", "/home/someone/.config/pelmoral.cfg"},
                         Case{"relative/dir", "/home/someone/.config/pelmoral.cfg"}}) {
        const ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(SettingsFilePath(), fs::path(c.expected));
    }
}

}  // namespace
}  // namespace pelmora
