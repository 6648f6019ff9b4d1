/*
 * Reads each song's tag once and passes it to a callback by the song's queue place. Song files are
 * read at once, in queue order. Then the archive songs follow, grouped by archive in first-seen
 * order, with each archive indexed and read once in its own order.
 */
#include "soundtrack/SongTags.h"

#include <map>

#include "core/Text.h"
#include "soundtrack/ArchiveIndex.h"

namespace pelmora {
namespace {

// The songs of one archive, by their places in the queue: read in the archive's order, each
// member's bytes once (a copy's are the member it refers to), and each song told as soon as
// its member is read.
bool ReadArchiveTags(const std::string& archive, const std::vector<Song>& songs,
                     const std::vector<std::size_t>& places, const ReadingBounds& bounds,
                     const std::function<void(std::size_t, SongTag)>& each) {
    const ArchiveIndex index = IndexArchive(archive);
    // Keyed by the member that holds the bytes, so copies share one read, and ordered so the reads
    // follow the archive.
    std::map<std::size_t, std::vector<std::size_t>> byHolder;
    for (const std::size_t place : places) {
        const Song& song = songs[place];
        if (const std::string why = WhyNotHeld(index, song.entry, song.member); why.empty()) {
            byHolder[index.members[song.entry].bytesOf].push_back(place);
        } else {
            // A song the index no longer holds gets its problem before any bytes are read.
            each(place, {std::nullopt, NamedProblem(SongPath(song), why)});
        }
    }
    ArchiveReader reader(archive, index);
    for (const auto& [holder, holding] : byHolder) {
        const MemberBytes bytes = reader.Read(holder, kMostTagFileBytes, bounds);
        // Returning false also skips every later archive.
        if (bytes.stopped) {
            return false;
        }
        const std::optional<SpcTag> tag = bytes.bytes ? ParseSpcFile(*bytes.bytes) : std::nullopt;
        for (const std::size_t place : holding) {
            // Every song sharing a holder gets the same tag, or the read's problem under its own
            // path.
            each(place, {tag, bytes.bytes ? std::string()
                                          : NamedProblem(SongPath(songs[place]), bytes.problem)});
        }
    }
    return true;
}

}  // namespace

void ReadSongTags(const std::vector<Song>& songs, const ReadingBounds& bounds,
                  const std::function<void(std::size_t place, SongTag tag)>& each) {
    std::map<std::string, std::vector<std::size_t>> archives;
    std::vector<std::string> archiveOrder;
    for (std::size_t place = 0; place < songs.size(); ++place) {
        const Song& song = songs[place];
        if (!song.member.empty()) {
            auto [found, added] = archives.try_emplace(song.file);
            if (added) {
                archiveOrder.push_back(song.file);
            }
            found->second.push_back(place);
            continue;
        }
        // The stop is checked before each song file's read; archives learn of it from their reads.
        if (bounds.Stopped()) {
            return;
        }
        each(place, {ReadSpcTag(song.file), {}});
    }
    for (const std::string& archive : archiveOrder) {
        if (!ReadArchiveTags(archive, songs, archives[archive], bounds, each)) {
            return;
        }
    }
}

}  // namespace pelmora
