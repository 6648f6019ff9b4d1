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

// Whether the name ends with `end`, which is in lower case, ASCII letters without regard to
// case.
bool EndsWithNoCase(std::string_view name, std::string_view end);

// Whether a name ends like the song types the package registers: .spc, .sp1 to .sp9, .zst,
// .zs1 to .zs9, in any case.
bool IsSongName(std::string_view name);

// A name without its folders, parted by "/" or, in archives made on Windows, by a backslash.
std::string BaseName(std::string_view name);

// One song of a queue: a file of its own, or a member of an archive.
struct Song {
    std::string file;    // absolute: the song file, or the archive that holds the song
    std::string member;  // the song's name inside the archive; empty for a song file

    friend bool operator==(const Song&, const Song&) = default;
};

// Where a song is, as its lines name it: the file, or the archive and the member's name
// inside it, "ARCHIVE/MEMBER".
std::string SongPath(const Song& song);

// The songs an archive holds, in its own order, and a line for each thing not read.
struct ArchiveSongs {
    std::vector<std::string> members;
    std::vector<std::string> problems;
};

// What the queue needs of archives, which the program reads with its libraries.
class ArchiveCatalog {
  public:
    virtual ~ArchiveCatalog() = default;
    // Whether the path is an archive: one named on the command line, or one found in a
    // folder, which is told by its name alone.
    virtual bool IsArchive(const std::string& path, bool named) const = 0;
    // Its songs; `songsBefore` is how many songs of archives the queue holds already.
    virtual ArchiveSongs Songs(const std::string& path, std::size_t songsBefore) const = 0;
};

// The songs that the paths stand for, in order: a file for itself, where it was named; a
// folder for the files directly in it that are named like songs, and for the archives in it,
// in natural order of their names; an archive for its songs, in natural order of their names.
// Natural order: runs of digits compare by their value, so "2 Map" comes before "10 Boss";
// letters compare without regard to case, and the bytes decide what is still equal.
// `problems` says, a line each, what could not be read.
struct CollectedSongs {
    std::vector<Song> songs;
    std::vector<std::string> problems;
};
CollectedSongs CollectSongs(const std::vector<std::string>& paths,
                            const ArchiveCatalog* archives = nullptr);

// The settings one song plays with: the user's, with the song as the music file; where the
// user set no time limit (both boxes empty), the song's tagged length, or kUntaggedSeconds
// for a song without one. A limit the user set stays as it is.
LaunchSettings SongSettings(const LaunchSettings& settings, const std::string& songPath,
                            const std::optional<SpcTag>& tag);

// What a song is called on screen: its title, game and artist where tagged, else its file
// name (a member's own name, without its folders), with control characters shown as "?".
std::string SongName(const Song& song, const std::optional<SpcTag>& tag);

// A song's place in its queue, as its lines give it: "3/25".
std::string Place(std::size_t place, std::size_t count);

// The line --play prints before a song: "3/25  1:45  Title - Game - Artist".
std::string PlayLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag);

// The line --list prints for a song: place, length, title, game, artist and path (for a
// member, the archive's path, "/" and its name), separated by tabs; a field without a tag is
// empty.
std::string ListLine(std::size_t place, std::size_t count, const LaunchSettings& song,
                     const Song& which, const std::optional<SpcTag>& tag);

}  // namespace pelmora
