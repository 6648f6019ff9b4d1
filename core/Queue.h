// A soundtrack as --play and --list take it: the songs that the named files and folders stand
// for, in order, and for each song its command, its length and its line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/LaunchSettings.h"
#include "core/PelmoraLoaderModule.h"
#include "core/SpcTag.h"

namespace pelmora {

// The length a song without a tagged length plays for, when the user set no time limit.
inline constexpr int kUntaggedSeconds = 3 * 60;

// Whether a name ends like the song types the package registers: .spc, .sp1 to .sp9, .zst,
// .zs1 to .zs9, in any case.
bool IsSongName(std::string_view name);

// Natural order: runs of digits compare by their value, so "2 Map" comes before "10 Boss";
// letters compare without regard to case, and the bytes decide what is still equal.
bool NaturalLess(std::string_view one, std::string_view other);

// One song of a queue.
struct Song {
    std::string file;  // absolute

    friend bool operator==(const Song&, const Song&) = default;
};

// The songs that the paths stand for, in order: a file for itself, where it was named; a
// folder for the files directly in it that are named like songs, in natural order.
// `problem` says, for the first path that could not be read, which and why.
struct CollectedSongs {
    std::vector<Song> songs;
    std::string problem;
};
CollectedSongs CollectSongs(const std::vector<std::string>& paths);

// The settings one song plays with: the user's, with the song as the music file; where the
// user set no time limit (both boxes empty), the song's tagged length, or kUntaggedSeconds
// for a song without one. A limit the user set stays as it is.
LaunchSettings SongSettings(const LaunchSettings& settings, const std::string& songPath,
                            const std::optional<SpcTag>& tag);

// What a song is called on screen: its title, game and artist where tagged, else its file
// name, with control characters shown as "?".
std::string SongName(const Song& song, const std::optional<SpcTag>& tag);

// The line --play prints before a song: "3/25  1:45  Title - Game - Artist".
std::string PlayLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag);

// The line --list prints for a song: place, length, title, game, artist and path, separated
// by tabs; a field without a tag is empty.
std::string ListLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag);

}  // namespace pelmora
