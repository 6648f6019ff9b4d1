// The tags of a set's songs, each read once: a song file's from its header and extended
// chunk, an archive's songs from their bytes in memory, each archive read once in its own
// order whatever order the songs are in, within the run's bounds. Nothing is written.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "soundtrack/ArchiveReader.h"
#include "soundtrack/Songs.h"
#include "soundtrack/SpcTag.h"

namespace pelmora {

// A song's tag, none where it has none; or why its bytes cannot be read.
struct SongTag {
    std::optional<SpcTag> tag;
    std::string problem;  // "'ARCHIVE/MEMBER': why"; empty when the song can be read
};

// Reads the songs' tags and hands each, by the song's place in `songs`, to `each`: the song
// files' first, in order, then each archive's songs in the archive's order. Ends early, with
// no more calls, when the bounds ask it to stop.
void ReadSongTags(const std::vector<Song>& songs, const ReadingBounds& bounds,
                  const std::function<void(std::size_t place, SongTag tag)>& each);

}  // namespace pelmora
