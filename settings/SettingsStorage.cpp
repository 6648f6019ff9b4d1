// Reading the settings file, bounded, and replacing it atomically, through links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/System.h"
#include "settings/SettingsFile.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

// Closes a file descriptor when it goes out of scope.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// Reads at most `most` bytes from the start of the file; an empty reason when all went well.
std::string ReadUpTo(int fd, std::size_t most, std::string& bytes) {
    bytes.resize(most);
    std::size_t got = 0;
    while (got < most) {
        const ssize_t read = ::read(fd, bytes.data() + got, most - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read < 0) {
            return SystemReason(errno);
        }
        if (read == 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    bytes.resize(got);
    return {};
}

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

// What a new file gets under the current umask.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Creates each missing folder of the path with mode 0700, as the XDG rule asks for
// configuration folders; existing folders keep their mode.
std::string CreateFolders(const fs::path& folder) {
    fs::path partial;
    for (const fs::path& part : folder) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            return SystemReason(errno);
        }
    }
    return {};
}

// Makes the rename itself survive a crash; a folder that cannot be synced is no failure.
void SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Writes the bytes to a new temporary file of that mode beside the target, synced to disk.
// Returns its path, or an empty path and the reason after cleaning up a failure.
fs::path WriteTemporaryBeside(const fs::path& file, mode_t mode, std::string_view bytes,
                              std::string& failure) {
    std::string pattern = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX"));
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        failure = SystemReason(errno);
        return {};
    }
    const bool written = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int writeError = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        failure = SystemReason(written ? errno : writeError);
        ::unlink(pattern.c_str());
        return {};
    }
    return pattern;
}

WriteResult Failed(std::string reason) {
    return {std::nullopt, std::move(reason)};
}

}  // namespace

int ReadSettings(const fs::path& file, LaunchSettings& settings, std::string& unreadable) {
    // Not blocking: a FIFO in the file's place must not hang the window.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        // A missing file, or a link to one, is a first start.
        if (errno != ENOENT) {
            unreadable = SystemReason(errno);
        }
        return 0;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        unreadable = SystemReason(errno);
        return 0;
    }
    if (S_ISDIR(status.st_mode)) {
        unreadable = SystemReason(EISDIR);
        return 0;
    }
    if (!S_ISREG(status.st_mode)) {
        unreadable = "not a regular file";
        return 0;
    }
    // A buffer of the file's size, not of the bound: a typical file is a few hundred bytes.
    std::string text;
    unreadable = ReadUpTo(fd.get(),
                          std::min(static_cast<std::size_t>(status.st_size), kMostFileBytes), text);
    // A NUL byte stands in no value the loader writes: such a file is binary junk, not its
    // text settings, and reads as nothing rather than as paths of garbage.
    if (!unreadable.empty() || text.find('\0') != std::string::npos) {
        return 0;
    }
    return ParseSettings(text, settings);
}

WriteResult WriteSettings(const fs::path& file, const LaunchSettings& settings) {
    if (const std::optional<UnkeepableValue> refused = FindUnkeepableValue(settings)) {
        return {refused, {}};
    }
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error) {
        return Failed(error.message());
    }
    // The file itself, or the end of the chain of links it is, which need not exist yet.
    const std::optional<fs::path> target = FollowLinks(absolute.string(), RealSystem());
    if (!target) {
        return Failed(SystemReason(ELOOP));
    }
    // A replaced file keeps its mode. Something that is not a regular file (a device, a FIFO,
    // a folder) is never replaced, nor does the new file take its mode.
    struct stat existing {};
    const bool exists = ::stat(target->c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        return Failed(S_ISDIR(existing.st_mode) ? SystemReason(EISDIR) : "not a regular file");
    }
    const mode_t mode = exists ? existing.st_mode & 07777 : NewFileMode();
    std::string failure = CreateFolders(target->parent_path());
    if (!failure.empty()) {
        return Failed(failure);
    }
    const fs::path temporary =
        WriteTemporaryBeside(*target, mode, FormatSettings(settings), failure);
    if (temporary.empty()) {
        return Failed(failure);
    }
    if (::rename(temporary.c_str(), target->c_str()) != 0) {
        failure = SystemReason(errno);
        ::unlink(temporary.c_str());
        return Failed(failure);
    }
    SyncFolder(target->parent_path());
    return {};
}

}  // namespace pelmora
