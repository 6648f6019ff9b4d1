// The songs of a set as --play and --list take it: which names are songs, where each song is,
// and the songs that named files, folders and archives stand for, in order.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// Whether a name ends like the song types the package registers: .spc, .sp1 to .sp9, .zst,
// .zs1 to .zs9, in any case.
bool IsSongName(std::string_view name);

// A name as natural order compares it, byte for byte: runs of digits by their value, so that
// "2 Map" comes before "10 Boss", and ASCII letters without regard to case.
std::string NaturalKey(std::string_view name);

// One song of a queue: a file of its own, or a member of an archive.
struct Song {
    std::string file;       // absolute: the song file, or the archive that holds the song
    std::string member;     // the song's name inside the archive; empty for a song file
    std::size_t entry = 0;  // its place among the archive's members, which may share a name

    friend bool operator==(const Song&, const Song&) = default;
};

// Where a song is, as its lines name it: the file, or the archive and the member's name
// inside it, "ARCHIVE/MEMBER".
std::string SongPath(const Song& song);

// A song's file name: the file's, or a member's own name without its folders (parted by "/"
// or, in archives made on Windows, by a backslash).
std::string SongFileName(const Song& song);

// A song of an archive: its name there, and its place among the archive's members.
struct ArchivedSong {
    std::string name;
    std::size_t entry = 0;

    friend bool operator==(const ArchivedSong&, const ArchivedSong&) = default;
};

// The songs an archive holds, in its own order, and a line for each thing not read.
struct ArchiveSongs {
    std::vector<ArchivedSong> members;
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

// A name that is no file, read as a song of an archive, "ARCHIVE/MEMBER", as --list prints
// it: the leading part of the path that is a regular file, when it is an archive, and the
// rest. Nothing when the name is a file or folder, or no leading part is an archive.
struct ArchiveMemberName {
    std::string archive, member;
};
std::optional<ArchiveMemberName> AsArchiveMember(const std::string& path,
                                                 const ArchiveCatalog& archives);

// The songs that the paths stand for, in order: a file for itself, where it was named; a
// folder for the files directly in it that are named like songs, and for the archives in it,
// in natural order of their names; an archive for its songs, in natural order of their names;
// "ARCHIVE/MEMBER" for the members of that name in the archive (twins may share one).
// Natural order: runs of digits compare by their value, so "2 Map" comes before "10 Boss";
// letters compare without regard to case, and the bytes decide what is still equal.
// `problems` says, a line each, what could not be read.
struct CollectedSongs {
    std::vector<Song> songs;
    std::vector<std::string> problems;
};
CollectedSongs CollectSongs(const std::vector<std::string>& paths,
                            const ArchiveCatalog* archives = nullptr);

}  // namespace pelmora
