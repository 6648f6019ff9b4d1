// The settings file: 18 lines of bytes ending in CR LF holding the 21 items of LaunchSettings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/LaunchSettings.h"

namespace pelmora {

inline constexpr int kSettingsItemCount = 21;

// The file's exact bytes for these values.
std::string FormatSettings(const LaunchSettings& settings);

// Reads items in file order into settings until one fails; returns how many were read (0-21).
// Fields of the items after that keep the values passed in.
int ParseSettings(std::string_view text, LaunchSettings& settings);

// ParseSettings on the file's content; a file that is missing, unreadable, not a regular
// file or binary (it holds a NUL byte) reads as 0 items.
int ReadSettings(const std::filesystem::path& file, LaunchSettings& settings);

// Replaces the file atomically: a temporary file in the same folder, flushed to disk, then
// renamed over the old one. Creates a missing folder. On failure returns false, leaves the
// previous file whole and no temporary file behind.
bool WriteSettings(const std::filesystem::path& file, const LaunchSettings& settings);

// Where the file lives: pelmoral.cfg in the user's configuration folder.
std::filesystem::path SettingsFilePath();

}  // namespace pelmora
