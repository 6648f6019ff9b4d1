// How long a song of a queue plays, and how a length is written.
#pragma once

#include <optional>
#include <string>

#include "core/LaunchSettings.h"
#include "soundtrack/SpcTag.h"

namespace pelmora {

// The length a song without a tagged length plays for, when the user set no time limit.
inline constexpr int kUntaggedSeconds = 3 * 60;

// Seconds as "M:SS": minutes with as many digits as needed, seconds with two.
std::string MinutesAndSeconds(int seconds);

// The settings one song plays with: the user's, with the song as the music file; where the
// user set no time limit (both boxes empty), the song's tagged length, or kUntaggedSeconds
// for a song without one. A limit the user set stays as it is.
LaunchSettings SongSettings(const LaunchSettings& settings, const std::string& songPath,
                            const std::optional<SpcTag>& tag);

// The seconds a song plays with these settings, where the time limit's boxes hold plain
// numbers; nothing where they hold something else, which Pelmora gets as it is.
std::optional<int> PlaySeconds(const LaunchSettings& song);

}  // namespace pelmora
