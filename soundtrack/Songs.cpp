#include "soundtrack/Songs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <system_error>

#include "core/Text.h"
#include "soundtrack/Folder.h"

namespace pelmora {
namespace {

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
        if (oneKey != otherKey) {
            return oneKey < otherKey;
        }
        // Twins, which an archive may hold, keep the archive's order.
        return names[one.at] != names[other.at] ? names[one.at] < names[other.at]
                                                : one.at < other.at;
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
    std::vector<std::string> names;
    error = ForEachEntry(folder, [&](int listing, const dirent& entry) {
        const bool wanted = IsSongName(entry.d_name) ||
                            (archives != nullptr && archives->IsArchive(entry.d_name, false));
        if (wanted && IsRegularFileIn(listing, entry)) {
            names.emplace_back(entry.d_name);
        }
    });
    const std::string prefix = folder + (folder.ends_with("/") ? "" : "/");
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
    std::vector<std::string> names;
    names.reserve(inArchive.members.size());
    for (const ArchivedSong& song : inArchive.members) {
        names.push_back(song.name);
    }
    for (const std::size_t at : NaturalOrder(names)) {
        collected.songs.push_back({path, names[at], inArchive.members[at].entry});
    }
    songsOfArchives += inArchive.members.size();
    collected.problems.insert(collected.problems.end(), inArchive.problems.begin(),
                              inArchive.problems.end());
}

// Adds the songs of an archive that a name "ARCHIVE/MEMBER" stands for, in the archive's
// order, or a line for a member the archive does not hold.
void AddMember(const ArchiveMemberName& named, const ArchiveCatalog& archives,
               CollectedSongs& collected, std::size_t& songsOfArchives) {
    const ArchiveSongs inArchive = archives.Songs(named.archive, songsOfArchives);
    bool found = false;
    for (const ArchivedSong& song : inArchive.members) {
        if (song.name == named.member) {
            collected.songs.push_back({named.archive, song.name, song.entry});
            found = true;
            ++songsOfArchives;
        }
    }
    const std::string prefix = NamedProblem(SongPath({named.archive, named.member}), "");
    for (const std::string& problem : inArchive.problems) {
        // What the archive says of this member, or of itself.
        if (problem.starts_with(prefix) || problem.starts_with(NamedProblem(named.archive, ""))) {
            collected.problems.push_back(problem);
            found = true;
        }
    }
    if (!found) {
        collected.problems.push_back(NamedProblem(SongPath({named.archive, named.member}),
                                                  "no song of that name in the archive"));
    }
}

}  // namespace

// Letters in lower case, and each run of digits as '0', the count of its digits without
// leading zeros, then those digits, so that a longer number sorts after a shorter one and
// numbers of one length by their digits. Digits sort before letters, as in the bytes.
std::string NaturalKey(std::string_view name) {
    std::string key;
    key.reserve(name.size() + 8);
    for (std::size_t at = 0; at < name.size();) {
        if (!IsDigit(name[at])) {
            key += LowerAscii(name[at++]);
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

bool IsSongName(std::string_view name) {
    if (name.size() < 4 || name[name.size() - 4] != '.') {
        return false;
    }
    const char first = LowerAscii(name[name.size() - 3]);
    const char second = LowerAscii(name[name.size() - 2]);
    const char last = LowerAscii(name.back());
    const bool numbered = last >= '1' && last <= '9';
    const bool spc = first == 's' && second == 'p' && (last == 'c' || numbered);
    const bool zsnes = first == 'z' && second == 's' && (last == 't' || numbered);
    return spc || zsnes;
}

std::optional<ArchiveMemberName> AsArchiveMember(const std::string& path,
                                                 const ArchiveCatalog& archives) {
    struct stat status {};
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string leading = path.substr(0, slash);
        if (::stat(leading.c_str(), &status) != 0) {
            return std::nullopt;
        }
        if (!S_ISDIR(status.st_mode)) {
            if (S_ISREG(status.st_mode) && archives.IsArchive(leading, true)) {
                return ArchiveMemberName{leading, path.substr(slash + 1)};
            }
            return std::nullopt;
        }
    }
    return std::nullopt;
}

CollectedSongs CollectSongs(const std::vector<std::string>& paths, const ArchiveCatalog* archives) {
    CollectedSongs collected;
    std::size_t songsOfArchives = 0;
    for (const std::string& path : paths) {
        struct stat status {};
        std::error_code error;
        if (::stat(path.c_str(), &status) != 0) {
            error.assign(errno, std::generic_category());
            if (const std::optional<ArchiveMemberName> named =
                    archives != nullptr ? AsArchiveMember(path, *archives) : std::nullopt) {
                AddMember(*named, *archives, collected, songsOfArchives);
                continue;
            }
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
            collected.problems.push_back(NamedProblem(path, error.message()));
        }
    }
    return collected;
}

std::string SongPath(const Song& song) {
    return song.member.empty() ? song.file : song.file + "/" + song.member;
}

std::string SongFileName(const Song& song) {
    return song.member.empty() ? BaseName(song.file) : BaseName(song.member, "/\\");
}

}  // namespace pelmora
