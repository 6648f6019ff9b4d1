#include "core/System.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace pelmora {
namespace {

// Linux follows at most 40 links in one path; a longer chain is taken as a loop.
constexpr int kMostLinks = 40;

std::optional<std::string> FindOnPath(const std::string& name, const SystemView& system) {
    const std::string path = system.environment("PATH").value_or("");
    std::size_t start = 0;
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
            return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                   access(path.c_str(), X_OK) == 0;
        },
        [](const std::string& path) -> std::optional<std::string> {
            std::error_code error;
            const std::filesystem::path target = std::filesystem::read_symlink(path, error);
            return error ? std::nullopt : std::optional<std::string>(target.string());
        },
    };
}

std::vector<std::string> ProcessEnvironment() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

std::optional<std::string> FindProgram(const std::string& name, const SystemView& system) {
    if (name.empty()) {
        return std::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        return system.isExecutableFile(name) ? std::optional<std::string>(name) : std::nullopt;
    }
    return FindOnPath(name, system);
}

std::optional<std::string> FollowLinks(const std::string& path, const SystemView& system) {
    std::string current = path;
    for (int step = 0; step < kMostLinks; ++step) {
        const std::optional<std::string> target = system.readLink(current);
        if (!target) {
            return current;
        }
        if (target->empty()) {
            return std::nullopt;
        }
        const std::size_t slash = current.find_last_of('/');
        const std::string folder = slash == std::string::npos ? "." : current.substr(0, slash);
        current = target->front() == '/' ? *target : folder + "/" + *target;
    }
    return std::nullopt;
}

}  // namespace pelmora
