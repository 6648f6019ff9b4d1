// Reading the settings file, bounded, and replacing it atomically, through links.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/Descriptors.h"
#include "core/System.h"
#include "settings/SettingsFile.h"

namespace pelmora {
namespace {

namespace fs = std::filesystem;

std::string SystemReason(int error) {
    return std::generic_category().message(error);
}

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

// Why a file of that mode is not one the settings can be read from or saved over: a folder,
// or a device or FIFO, which is never replaced. Empty for a regular file.
std::string WhyNotARegularFile(mode_t mode) {
    if (S_ISDIR(mode)) {
        return SystemReason(EISDIR);
    }
    return S_ISREG(mode) ? std::string() : "not a regular file";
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
    const FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

// Writes the bytes to a new temporary file of that mode beside the target, synced to disk.
// Returns its path, or an empty path and the reason after cleaning up a failure.
fs::path WriteTemporaryBeside(const fs::path& file, mode_t mode, std::string_view bytes,
                              std::string& failure) {
    std::string pattern = (file.parent_path() /
                           (std::string(".").append(file.filename().string()).append(".XXXXXX")));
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

// The file the path names once its links are followed as the kernel would follow them, or
// why they are not followed.
std::optional<fs::path> FileBehindLinks(const fs::path& file, std::string& why) {
    std::error_code error;
    const fs::path absolute = fs::absolute(file, error);
    if (error) {
        why = error.message();
        return std::nullopt;
    }
    LinkProblem problem{};
    const std::optional<std::string> target =
        FollowLinks(absolute.string(), RealSystem(), &problem);
    if (!target) {
        why = DescribeLinkProblem(problem);
        return std::nullopt;
    }
    return fs::path(*target);
}

// Where a save writes, and the mode the new file takes: a replaced file keeps its own, a new
// one gets 0666 less the umask, and either always has the owner's read and write bits, so
// that the file can be read back.
struct SavePlan {
    fs::path target;
    mode_t mode = 0;
    std::string refusal;  // why no save can be made; empty when one can
};

SavePlan PlanSave(const fs::path& file) {
    SavePlan plan;
    const std::optional<fs::path> target = FileBehindLinks(file, plan.refusal);
    if (!target) {
        return plan;
    }
    plan.target = *target;
    struct stat existing {};
    if (::stat(target->c_str(), &existing) != 0) {
        if (errno != ENOENT) {
            plan.refusal = SystemReason(errno);
        }
        plan.mode = NewFileMode() | S_IRUSR | S_IWUSR;
    } else if (!S_ISREG(existing.st_mode)) {
        plan.refusal = WhyNotARegularFile(existing.st_mode);
    } else if ((existing.st_mode & 0222) == 0 || ::access(target->c_str(), W_OK) != 0) {
        // What the user protected stays protected, as in a text editor.
        plan.refusal = "the settings file is read-only";
    } else {
        plan.mode = (existing.st_mode & 07777) | S_IRUSR | S_IWUSR;
    }
    const fs::path folder = target->parent_path();
    if (plan.refusal.empty() && ::access(folder.c_str(), F_OK) == 0 &&
        ::access(folder.c_str(), W_OK | X_OK) != 0) {
        plan.refusal = SystemReason(errno);
    }
    return plan;
}

}  // namespace

int ReadSettings(const fs::path& file, LaunchSettings& settings, std::string& unreadable) {
    // Links followed as the save follows them; the file itself is opened only as no link.
    const std::optional<fs::path> target = FileBehindLinks(file, unreadable);
    if (!target) {
        return 0;
    }
    // Not blocking: a FIFO in the file's place must not hang the window.
    const FileDescriptor fd(
        ::open(target->c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
    if (!fd) {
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
    if (!S_ISREG(status.st_mode)) {
        unreadable = WhyNotARegularFile(status.st_mode);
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

std::string WhySettingsCannotBeSaved(const fs::path& file) {
    return PlanSave(file).refusal;
}

WriteResult WriteSettings(const fs::path& file, const LaunchSettings& settings) {
    if (const std::optional<UnkeepableValue> refused = FindUnkeepableValue(settings)) {
        return {refused, {}};
    }
    const SavePlan plan = PlanSave(file);
    if (!plan.refusal.empty()) {
        return Failed(plan.refusal);
    }
    std::string failure = CreateFolders(plan.target.parent_path());
    if (!failure.empty()) {
        return Failed(failure);
    }
    const fs::path temporary =
        WriteTemporaryBeside(plan.target, plan.mode, FormatSettings(settings), failure);
    if (temporary.empty()) {
        return Failed(failure);
    }
    if (::rename(temporary.c_str(), plan.target.c_str()) != 0) {
        failure = SystemReason(errno);
        ::unlink(temporary.c_str());
        return Failed(failure);
    }
    SyncFolder(plan.target.parent_path());
    return {};
}

}  // namespace pelmora
