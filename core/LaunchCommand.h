// A program to start and its arguments: what composition makes of the settings, and what the
// process code starts.
#pragma once

#include <string>
#include <vector>

namespace pelmora {

// A program and its arguments, each argument one element, for a start without any shell.
struct LaunchCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::string windowTitle;  // names the window it runs in, where it is given one of its own

    friend bool operator==(const LaunchCommand&, const LaunchCommand&) = default;
};

}  // namespace pelmora
