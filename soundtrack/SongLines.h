// What the screen and --list say of a song: its name, its place in the queue, and its line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "core/LaunchSettings.h"
#include "soundtrack/Songs.h"
#include "soundtrack/SpcTag.h"

namespace pelmora {

// What a song is called on screen: its title, game and artist where tagged, else its file
// name (a member's own name, without its folders), with control characters shown as "?".
std::string SongName(const Song& song, const std::optional<SpcTag>& tag);

// A song's place in its queue, as its lines give it: "3/25".
std::string Place(std::size_t place, std::size_t count);

// The line --play prints before a song: "3/25  1:45  Title - Game - Artist", where `song`
// holds the settings it plays with.
std::string PlayLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag);

// The line --list prints for a song: place, length, title, game, artist and path (for a
// member, the archive's path, "/" and its name), separated by tabs; a field without a tag is
// empty.
std::string ListLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag);

}  // namespace pelmora
