/*
 * Wraps the system calls that finding and following programs need in a SystemView, so that
 * FindProgram and FollowLinks can run against the real system from RealSystem or against any other
 * view. The other functions work on the process directly: they choose and create private folders,
 * read the loader's own path and environment, strip launch feedback, and make paths absolute by
 * text alone.
 */
#include "core/System.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/Text.h"

// The process environment POSIX provides; ProcessEnvironment copies it entry by entry.
extern char** environ;

namespace pelmora {
namespace {

// The kernel's rule for links in sticky folders that others may write to.
bool MayFollow(const std::string& link) {
    struct stat linkStatus {
    }, folderStatus{};
    // A failed lstat or stat allows the follow, so the later open reports the real error.
    if (lstat(link.c_str(), &linkStatus) != 0 || stat(FolderOf(link).c_str(), &folderStatus) != 0) {
        return true;  // nothing to follow, or nothing to tell: the open says what is wrong
    }
    const bool shared =
        (folderStatus.st_mode & S_ISVTX) != 0 && (folderStatus.st_mode & S_IWOTH) != 0;
    // In a sticky folder that others may write to, a link is followed only when it belongs to the
    // effective user or to the folder's owner.
    return !shared || linkStatus.st_uid == geteuid() || linkStatus.st_uid == folderStatus.st_uid;
}

// Returns the first candidate the view calls executable, in PATH order; an unset PATH searches
// nothing.
std::optional<std::string> FindOnPath(const std::string& name, const SystemView& system) {
    const std::string path = system.environment("PATH").value_or("");
    std::size_t start = 0;
    // Using <= visits the entry after a trailing colon: with "/usr/bin:", "/usr/bin" is tried and
    // the empty entry after it is skipped.
    while (start <= path.size()) {
        std::size_t end = path.find(':', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        // An empty PATH entry is the current folder, which a desktop program never searches.
        if (end > start) {
            const std::string candidate = path.substr(start, end - start) + "/" + name;
            if (system.isExecutableFile(candidate)) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace

SystemView RealSystem() {
    return {
        [](const std::string& name) -> std::optional<std::string> {
            const char* value = std::getenv(name.c_str());
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        },
        [](const std::string& path) {
            struct stat status {};
            // Both must hold: a regular file, and execute access as access() judges it, so a
            // folder with its x bit is refused.
            return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                   access(path.c_str(), X_OK) == 0;
        },
        [](const std::string& path) -> std::optional<std::string> {
            std::error_code error;
            const std::filesystem::path target = std::filesystem::read_symlink(path, error);
            return error ? std::nullopt : std::optional<std::string>(target.string());
        },
        MayFollow,
    };
}

bool IsSafeBase(const std::string& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        return false;
    }
    const bool owned = status.st_uid == ::geteuid() || status.st_uid == 0;
    const bool othersWrite = (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
    // A base must be owned by the effective user or root, and must be writable only by its owner
    // unless sticky; a root-owned /tmp with mode 1777 passes.
    return owned && (!othersWrite || (status.st_mode & S_ISVTX) != 0);
}

std::vector<std::string> PrivateFolderBases(const SystemView& system) {
    std::vector<std::string> bases;
    // Bases are tried in this order and /tmp comes last; a relative value is skipped, and the same
    // folder can appear twice, as with TMPDIR=/tmp.
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const std::string base = system.environment(variable).value_or("");
        if (base.starts_with("/") && IsSafeBase(base)) {
            bases.push_back(base);
        }
    }
    if (IsSafeBase("/tmp")) {
        bases.emplace_back("/tmp");
    }
    return bases;
}

std::optional<std::string> MakePrivateFolder(const std::string& base, const std::string& prefix) {
    std::string pattern = base + "/" + prefix + "XXXXXX";
    // mkdtemp overwrites the six X's in place, so on success the pattern holds the name of the
    // folder it made.
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return pattern;
}

std::optional<std::string> ThisProgram() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::nullopt : std::optional<std::string>(self.string());
}

std::vector<std::string> ProcessEnvironment() {
    std::vector<std::string> entries;
    // The null check covers an environ that was cleared entirely.
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

std::vector<std::string> WithoutLaunchFeedback(std::vector<std::string> environment) {
    std::erase_if(environment, [](const std::string& entry) {
        return entry.starts_with("DESKTOP_STARTUP_ID=") ||
               entry.starts_with("XDG_ACTIVATION_TOKEN=");
    });
    return environment;
}

std::string AbsolutePath(const std::string& path, const std::string& currentFolder) {
    const std::string whole =
        !path.empty() && path.front() == '/' ? path : currentFolder + "/" + path;
    std::string absolute;
    std::size_t start = 0;
    // Only empty and "." parts are dropped; ".." and links are kept as written, so "a/./b//c"
    // under "/home/u" gives "/home/u/a/b/c".
    while (start <= whole.size()) {
        std::size_t end = whole.find('/', start);
        if (end == std::string::npos) {
            end = whole.size();
        }
        const std::string_view part = std::string_view(whole).substr(start, end - start);
        if (!part.empty() && part != ".") {
            absolute.append("/").append(part);
        }
        start = end + 1;
    }
    return absolute.empty() ? "/" : absolute;
}

std::optional<std::string> FindProgram(const std::string& name, const SystemView& system) {
    if (name.empty()) {
        return std::nullopt;
    }
    // A name with a slash is checked as given, not searched, and a relative one stays relative.
    if (name.find('/') != std::string::npos) {
        return system.isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    return FindOnPath(name, system);
}

std::optional<std::string> FollowLinks(const std::string& path, const SystemView& system,
                                       LinkProblem* problem) {
    const auto refuse = [problem](LinkProblem why) -> std::optional<std::string> {
        if (problem != nullptr) {
            *problem = why;
        }
        return std::nullopt;
    };
    std::string current = path;
    for (int followed = 0;; ++followed) {
        const std::optional<std::string> target = system.readLink(current);
        if (!target) {
            return current;
        }
        // `followed` counts the links already passed, so at most kMostLinks are followed; an empty
        // target is refused the same way.
        if (followed == kMostLinks || target->empty()) {
            return refuse(LinkProblem::TooMany);
        }
        // A view without mayFollowLink skips the ownership rule.
        if (system.mayFollowLink && !system.mayFollowLink(current)) {
            return refuse(LinkProblem::Foreign);
        }
        // A relative target is resolved against the folder that holds the link, not the current
        // folder.
        current = target->front() == '/' ? *target : FolderOf(current) + "/" + *target;
    }
}

std::string DescribeLinkProblem(LinkProblem problem) {
    switch (problem) {
        case LinkProblem::TooMany:
            // TooMany falls through to the line below, the same wording the system gives for
            // ELOOP.
            break;
        case LinkProblem::Foreign:
            return "it is a link of another user's in a folder that others may write to";
    }
    return "Too many levels of symbolic links";
}

}  // namespace pelmora
