// Soundtrack archives as they are shared: RAR 1.5 to 4, solid or not (.rsn, .rar), read with
// libunarr, which Debian builds with solid RAR; 7z, zip and RAR 5 with libarchive, which reads
// those but stops after the first member of a solid RAR 4. Only members are read; nothing of
// an archive's names ever becomes a path here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "soundtrack/ArchiveLimits.h"
#include "soundtrack/Songs.h"

namespace pelmora {

// Whether the name is that of an archive the loader reads: .rsn, .rar, .7z or .zip, any case.
bool IsArchiveName(std::string_view name);

// Whether the file's first bytes are those of an archive the loader reads.
bool HoldsAnArchive(const std::string& path);

// What the loader's window makes of a file given to it as its music file.
enum class WindowFile {
    Taken,
    NotARegularFile,  // a folder among others: a set of songs, or no song at all
    AnArchive,        // of songs, by its name or its first bytes: a set, never a music file
};

// The one rule of which files the loader's window takes as its music file, from the command
// line, a drop, or --play that could not start: a regular file that is no archive of songs,
// or a name that is no file yet, which the user may still set right.
WindowFile WhatTheWindowMakesOf(const std::string& path);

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

    class Members;  // the archive's members, as its library and the loader read them

  private:
    std::string path_;
    std::unique_ptr<Members> members_;
    std::unordered_set<std::string> passed_;  // the members read past since it was opened
};

}  // namespace pelmora
