/*
 * Turns a tagged or default length into the two time-limit boxes of a song's settings, and reads
 * those boxes back as seconds.
 */
#include "soundtrack/SongLength.h"

#include <algorithm>

#include "core/Text.h"

namespace pelmora {

std::string MinutesAndSeconds(int seconds) {
    const int rest = seconds % 60;
    // 125 gives "2:05" and 600 gives "10:00".
    return std::to_string(seconds / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

LaunchSettings SongSettings(const LaunchSettings& settings, const std::string& songPath,
                            const std::optional<SpcTag>& tag) {
    LaunchSettings song = settings;
    song.musicFilePath = songPath;
    if (song.timeLimitMinutes.empty() && song.timeLimitSeconds.empty()) {
        const int seconds = tag && tag->playSeconds ? *tag->playSeconds : kUntaggedSeconds;
        const std::string length = MinutesAndSeconds(seconds);
        // The text is split at its colon into the two boxes, so 180 fills them with "3" and "00".
        const std::size_t colon = length.find(':');
        song.timeLimitMinutes = length.substr(0, colon);
        song.timeLimitSeconds = length.substr(colon + 1);
    }
    return song;
}

std::optional<int> PlaySeconds(const LaunchSettings& song) {
    const auto number = [](const std::string& text) -> std::optional<int> {
        if (text.empty()) {
            // An empty box counts as 0, so minutes alone or seconds alone still give a length.
            return 0;
        }
        // At most six digits keeps std::stoi within int; a sign, a space or a colon gives nothing.
        if (text.size() > 6 || !std::all_of(text.begin(), text.end(), IsDigit)) {
            return std::nullopt;
        }
        return std::stoi(text);
    };
    const std::optional<int> minutes = number(song.timeLimitMinutes);
    const std::optional<int> seconds = number(song.timeLimitSeconds);
    if (!minutes || !seconds) {
        return std::nullopt;
    }
    return *minutes * 60 + *seconds;
}

}  // namespace pelmora
