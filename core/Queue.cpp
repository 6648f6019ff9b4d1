#include "core/Queue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

namespace pelmora {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters in lower case; every other byte as it is, whatever the locale.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A name as natural order compares it, byte for byte: letters in lower case, and each run of
// digits as '0', the count of its digits without leading zeros, then those digits, so that a
// longer number sorts after a shorter one and numbers of one length by their digits. Digits
// sort before letters, as in the bytes.
std::string NaturalKey(std::string_view name) {
    std::string key;
    key.reserve(name.size() + 8);
    for (std::size_t at = 0; at < name.size();) {
        if (!IsDigit(name[at])) {
            key += Lower(name[at++]);
            continue;
        }
        while (at + 1 < name.size() && name[at] == '0' && IsDigit(name[at + 1])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < name.size() && IsDigit(name[at])) {
            ++at;
        }
        const std::size_t digits = at - start == 1 && name[start] == '0' ? 0 : at - start;
        key += '0';
        key += static_cast<char>(std::min<std::size_t>(digits, 0x7F));
        key.append(name.substr(at - digits, digits));
    }
    return key;
}

// Shown on a terminal as it is, but for control characters, which could move its cursor or
// split a line: those show as "?".
std::string Printable(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return text;
}

// Whether a folder's entry is a regular file, following a link; the entry's own type saves a
// stat where the file system gives it.
bool IsRegularFileIn(int folder, const dirent& entry) {
    if (entry.d_type == DT_REG) {
        return true;
    }
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN) {
        return false;
    }
    struct stat status {};
    return ::fstatat(folder, entry.d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
}

// The first eight bytes of a key as one number that orders as the bytes do, a key shorter
// than that padded with zeros: unequal heads order their keys, equal heads leave it to the
// keys themselves.
std::uint64_t KeyHead(std::string_view key) {
    std::uint64_t head = 0;
    for (std::size_t at = 0; at < sizeof head; ++at) {
        head = head << 8 | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0U);
    }
    return head;
}

// Where each name goes in natural order. A soundtrack folder may hold thousands: each name's
// key is made once, and the sort moves small entries whose heads settle most comparisons
// without reading the keys.
std::vector<std::size_t> NaturalOrder(const std::vector<std::string>& names) {
    struct Entry {
        std::uint64_t head;
        std::size_t at;  // the name's place
    };
    std::vector<std::string> keys;
    std::vector<Entry> entries;
    keys.reserve(names.size());
    entries.reserve(names.size());
    for (std::size_t at = 0; at < names.size(); ++at) {
        keys.push_back(NaturalKey(names[at]));
        entries.push_back({KeyHead(keys.back()), at});
    }
    std::sort(entries.begin(), entries.end(), [&](const Entry& one, const Entry& other) {
        if (one.head != other.head) {
            return one.head < other.head;
        }
        const std::string &oneKey = keys[one.at], &otherKey = keys[other.at];
        return oneKey != otherKey ? oneKey < otherKey : names[one.at] < names[other.at];
    });
    std::vector<std::size_t> order;
    order.reserve(names.size());
    for (const Entry& entry : entries) {
        order.push_back(entry.at);
    }
    return order;
}

// The files directly in a folder that stand for songs, song files and archives, as paths in
// natural order of their names.
std::vector<std::string> SongEntries(const std::string& folder, const ArchiveCatalog* archives,
                                     std::error_code& error) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        error.assign(errno, std::generic_category());
        return {};
    }
    const std::string prefix = folder + (folder.ends_with("/") ? "" : "/");
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const bool wanted = IsSongName(entry->d_name) ||
                            (archives != nullptr && archives->IsArchive(entry->d_name, false));
        if (wanted && IsRegularFileIn(::dirfd(listing), *entry)) {
            names.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    std::vector<std::string> entries;
    entries.reserve(names.size());
    for (const std::size_t at : NaturalOrder(names)) {
        entries.emplace_back().reserve(prefix.size() + names[at].size());
        entries.back().append(prefix).append(names[at]);
    }
    return entries;
}

// Adds a named file, or a file found in a folder, to the queue: an archive for its songs.
void AddFile(std::string path, bool named, const ArchiveCatalog* archives,
             CollectedSongs& collected, std::size_t& songsOfArchives) {
    if (archives == nullptr || !archives->IsArchive(path, named)) {
        collected.songs.push_back({std::move(path), {}});
        return;
    }
    const ArchiveSongs inArchive = archives->Songs(path, songsOfArchives);
    for (const std::size_t at : NaturalOrder(inArchive.members)) {
        collected.songs.push_back({path, inArchive.members[at]});
    }
    songsOfArchives += inArchive.members.size();
    collected.problems.insert(collected.problems.end(), inArchive.problems.begin(),
                              inArchive.problems.end());
}

}  // namespace

std::string BaseName(std::string_view name) {
    return std::string(name.substr(name.find_last_of("/\\") + 1));
}

bool EndsWithNoCase(std::string_view name, std::string_view end) {
    return name.size() >= end.size() &&
           std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char lower, char c) { return Lower(c) == lower; });
}

bool IsSongName(std::string_view name) {
    if (name.size() < 4 || name[name.size() - 4] != '.') {
        return false;
    }
    const char first = Lower(name[name.size() - 3]), second = Lower(name[name.size() - 2]);
    const char last = Lower(name.back());
    const bool numbered = last >= '1' && last <= '9';
    const bool spc = first == 's' && second == 'p' && (last == 'c' || numbered);
    const bool zsnes = first == 'z' && second == 's' && (last == 't' || numbered);
    return spc || zsnes;
}

CollectedSongs CollectSongs(const std::vector<std::string>& paths, const ArchiveCatalog* archives) {
    CollectedSongs collected;
    std::size_t songsOfArchives = 0;
    for (const std::string& path : paths) {
        struct stat status {};
        std::error_code error;
        if (::stat(path.c_str(), &status) != 0) {
            error.assign(errno, std::generic_category());
        } else if (S_ISDIR(status.st_mode)) {
            std::vector<std::string> entries = SongEntries(path, archives, error);
            collected.songs.reserve(collected.songs.size() + entries.size());
            for (std::string& entry : entries) {
                AddFile(std::move(entry), false, archives, collected, songsOfArchives);
            }
        } else {
            AddFile(path, true, archives, collected, songsOfArchives);
        }
        if (error) {
            collected.problems.push_back("'" + path + "': " + error.message());
        }
    }
    return collected;
}

LaunchSettings SongSettings(const LaunchSettings& settings, const std::string& songPath,
                            const std::optional<SpcTag>& tag) {
    LaunchSettings song = settings;
    song.musicFilePath = songPath;
    if (song.timeLimitMinutes.empty() && song.timeLimitSeconds.empty()) {
        const int seconds = tag && tag->playSeconds ? *tag->playSeconds : kUntaggedSeconds;
        const std::string length = MinutesAndSeconds(seconds);
        const std::size_t colon = length.find(':');
        song.timeLimitMinutes = length.substr(0, colon);
        song.timeLimitSeconds = length.substr(colon + 1);
    }
    return song;
}

std::string SongName(const Song& song, const std::optional<SpcTag>& tag) {
    std::string named;
    if (tag) {
        for (const std::string* part : {&tag->title, &tag->game, &tag->artist}) {
            if (!part->empty()) {
                named += (named.empty() ? "" : " - ") + *part;
            }
        }
    }
    return named.empty() ? Printable(BaseName(song.member.empty() ? song.file : song.member))
                         : named;
}

std::string SongPath(const Song& song) {
    return song.member.empty() ? song.file : song.file + "/" + song.member;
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
    const SpcTag tagged = tag.value_or(SpcTag{});
    return Place(place, count) + "\t" + PelmoraLoaderModule::TimeLimitText(song) + "\t" +
           tagged.title + "\t" + tagged.game + "\t" + tagged.artist + "\t" +
           Printable(SongPath(which));
}

}  // namespace pelmora
