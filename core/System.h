// What finding programs and files needs from the system, passed in so that tests give fakes:
// the environment, executable files and symbolic links.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelmora {

// What finding programs needs from the system; tests pass fakes, RealSystem() the real one.
struct SystemView {
    std::function<std::optional<std::string>(const std::string& name)> environment;
    std::function<bool(const std::string& path)> isExecutableFile;  // following links
    // What a symbolic link holds; nothing when the path is no link.
    std::function<std::optional<std::string>(const std::string& path)> readLink;
};

// The process environment, regular files that this user may execute, and links as they are.
SystemView RealSystem();

// The process environment now, as "NAME=value" entries: what started programs inherit.
std::vector<std::string> ProcessEnvironment();

// A name with a "/" as it is, when it is an executable file; a bare name looked up on PATH.
// Nothing for an empty name, a missing file, a folder or a file without execute permission.
std::optional<std::string> FindProgram(const std::string& name, const SystemView& system);

// The file a chain of symbolic links ends at, as Debian's alternatives and dotfile managers
// make them; that file need not exist. Nothing for a loop or a chain too long to follow.
std::optional<std::string> FollowLinks(const std::string& path, const SystemView& system);

}  // namespace pelmora
