// Soundtrack archives as they are shared: RAR 1.5 to 4, solid or not (.rsn, .rar), decoded
// with libunarr, which Debian builds with solid RAR; 7z, zip and RAR 5 with libarchive, which
// reads those but stops after the first member of a solid RAR 4. Which archives there are,
// and the songs each holds; nothing of an archive's names ever becomes a path here.
#pragma once

#include <string>
#include <string_view>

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

// The songs an archive holds: its members named like songs, at any depth, in the archive's
// order, and a line for each thing that was not read: the archive itself (junk, damaged, cut
// short, its names encrypted), a member named like a song that does not play (a link, a
// device, too large, encrypted, in another volume, a method no library decodes, a name that
// cannot be read), and songs beyond kMostArchivedSongs with those `songsBefore` it.
ArchiveSongs ListArchive(const std::string& path, std::size_t songsBefore);

// The archives of the queue, as the libraries read them: a file named on the command line
// is one by its name or its first bytes, one found in a folder by its name.
class LibraryArchives : public ArchiveCatalog {
  public:
    bool IsArchive(const std::string& path, bool named) const override;
    ArchiveSongs Songs(const std::string& path, std::size_t songsBefore) const override;
};

}  // namespace pelmora
