// Soundtrack archives as they are shared: RAR 1.5 to 4, solid or not (.rsn, .rar), read with
// libunarr, which Debian builds with solid RAR; 7z, zip and RAR 5 with libarchive, which reads
// those but stops after the first member of a solid RAR 4. Only members are read; nothing of
// an archive's names ever becomes a path here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "core/Queue.h"

namespace pelmora {

// Bounds that no archive, however made, can pass: an SPC file is 66 KiB and a savestate a few
// hundred, so a member larger than this is no song; and what one run extracts in all.
inline constexpr std::uint64_t kMostMemberBytes = 16u << 20;
inline constexpr std::uint64_t kMostExtractedBytes = 256u << 20;
inline constexpr std::size_t kMostArchivedSongs = 10000;

// Whether the name is that of an archive the loader reads: .rsn, .rar, .7z or .zip, any case.
bool IsArchiveName(std::string_view name);

// The songs an archive holds: its regular members named like songs, at any depth, in the
// archive's order, and a line for each thing that was not read: the archive itself (junk,
// damaged, truncated, encrypted), a member passed over (a link, a device, too large,
// encrypted), and songs beyond kMostArchivedSongs with those `songsBefore` it.
ArchiveSongs ListArchive(const std::string& path, std::size_t songsBefore);

// The archives of the queue, as the libraries read them: a file named on the command line
// is one by its name or its first bytes, one found in a folder by its name.
class LibraryArchives : public ArchiveCatalog {
  public:
    bool IsArchive(const std::string& path, bool named) const override;
    ArchiveSongs Songs(const std::string& path, std::size_t songsBefore) const override;
};

// Reads the members of one archive in any order, keeping the archive open: forward it only
// reads on, and for a member it has passed it starts again from the beginning. A solid
// archive is decoded up to the member asked for, as it must be.
class ArchiveReader {
  public:
    explicit ArchiveReader(std::string path);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    const std::string& Path() const { return path_; }

    // Hands the member's bytes to `sink` as they are decoded; the sink ends the reading by
    // returning false. Gives why the member could not be read whole, or "" when it was.
    std::string Read(const std::string& member, const std::function<bool(std::string_view)>& sink);

    class Format;  // the library that reads this archive

  private:
    std::string path_;
    std::unique_ptr<Format> format_;
    std::unordered_set<std::string> passed_;  // the members read past since it was opened
};

}  // namespace pelmora
