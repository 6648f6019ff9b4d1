/*
 * Builds the text shown for one song of a queue: its name, its place, and a line for playing or
 * for a listing.
 */
#include "soundtrack/SongLines.h"

#include "core/PelmoraLoaderModule.h"
#include "core/Text.h"

namespace pelmora {

std::string SongName(const Song& song, const std::optional<SpcTag>& tag) {
    std::string named;
    if (tag) {
        // Title, game and artist, in that order, are joined by " - " with empty ones skipped: a
        // tag with only a title and an artist gives "title - artist".
        for (const std::string* part : {&tag->title, &tag->game, &tag->artist}) {
            if (!part->empty()) {
                named += (named.empty() ? "" : " - ") + *part;
            }
        }
    }
    if (!named.empty()) {
        return named;
    }
    // With no tag, or a tag whose three fields are all empty, the song's file name is shown.
    return ShownName(SongFileName(song));
}

std::string Place(std::size_t place, std::size_t count) {
    return std::to_string(place) + "/" + std::to_string(count);
}

std::string PlayLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag) {
    return Place(place, count) + "  " + PelmoraLoaderModule::TimeLimitText(song) + "  " +
           SongName(which, tag);
}

std::string ListLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag) {
    // An absent tag gives empty fields, so the tab-separated columns stay in place.
    const SpcTag tagged = tag.value_or(SpcTag{});
    return Place(place, count) + "\t" + PelmoraLoaderModule::TimeLimitText(song) + "\t" +
           tagged.title + "\t" + tagged.game + "\t" + tagged.artist + "\t" +
           ShownName(SongPath(which));
}

}  // namespace pelmora
