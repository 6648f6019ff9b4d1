// Pelmora's command line: the text the window shows and the argument list a launch hands over.
#pragma once

#include <string>

#include "core/LaunchCommand.h"
#include "core/LaunchSettings.h"

namespace pelmora::PelmoraLoaderModule {

// The time limit as "-t" takes it: the minutes and seconds as typed, "0" for no minutes and
// "00" for no seconds, so "0:00" when both are empty.
std::string TimeLimitText(const LaunchSettings& settings);

// The whole line, exactly as shown: unquoted paths, "-g" with its reserved sign blank.
std::string BuildCommandLine(const LaunchSettings& settings);

// The same pieces in the same order, split into the program and one argument per piece;
// its window is named after Pelmora and the song.
LaunchCommand BuildLaunchCommand(const LaunchSettings& settings);

}  // namespace pelmora::PelmoraLoaderModule
