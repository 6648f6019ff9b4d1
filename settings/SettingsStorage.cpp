// Reading the settings file whole, and replacing it atomically.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <system_error>

#include "settings/SettingsFile.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// The mode the replaced file had, or what a new file gets under the current umask.
mode_t ModeForReplacement(const fs::path& file) {
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0) {
        return existing.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself survive a crash; a folder that cannot be synced is no failure.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the bytes to a new temporary file beside the target, synced to disk.
// Returns the temporary file's path, or an empty path after cleaning up a failure.
fs::path WriteTemporaryBeside(const fs::path& file, std::string_view bytes) {
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    const bool written =
        ::fchmod(fd, ModeForReplacement(file)) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

}  // namespace

int ReadSettings(const fs::path& file, LaunchSettings& settings) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return 0;
    }
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A NUL byte stands in no value the loader writes: such a file is binary junk, not its
    // text settings, and reads as nothing rather than as paths of garbage.
    if (in.bad() || text.find('\0') != std::string::npos) {
        return 0;
    }
    return ParseSettings(text, settings);
}

bool WriteSettings(const fs::path& file, const LaunchSettings& settings) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error) {
        return false;
    }
    fs::create_directories(absolute.parent_path(), error);
    if (error) {
        return false;
    }
    const fs::path temporary = WriteTemporaryBeside(absolute, FormatSettings(settings));
    if (temporary.empty()) {
        return false;
    }
    if (::rename(temporary.c_str(), absolute.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(absolute.parent_path());
    return true;
}

}  // namespace pelmora
