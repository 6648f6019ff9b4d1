/*
 * Decides which paths are archives, and lists an archive's members as songs for the library.
 * IsArchiveName goes by suffix, HoldsAnArchive by the first bytes. ListArchive indexes the archive
 * once and keeps the members whose names are songs. It turns each passed-over song, the run's song
 * bound and the index's own problem into named problems.
 */
#include "soundtrack/Archives.h"

#include <sys/stat.h>

#include "core/Descriptors.h"
#include "core/Text.h"
#include "soundtrack/ArchiveIndex.h"

namespace pelmora {

bool IsArchiveName(std::string_view name) {
    // Suffixes are compared without regard to case, so "TRACKS.ZIP" counts.
    for (const std::string_view end : {".rsn", ".rar", ".7z", ".zip"}) {
        if (EndsWithNoCase(name, end)) {
            return true;
        }
    }
    return false;
}

bool HoldsAnArchive(const std::string& path) {
    const FileDescriptor fd = OpenToRead(path);
    return fd && FormatOf(fd.get()) != ArchiveFormat::None;
}

WindowFile WhatTheWindowMakesOf(const std::string& path) {
    struct stat status {};
    // A path that cannot be stat'ed is not counted as irregular; it goes on to the name and
    // content tests.
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return WindowFile::NotARegularFile;
    }
    // The name is tried first, so the file is opened only when its name does not already say
    // archive.
    return IsArchiveName(path) || HoldsAnArchive(path) ? WindowFile::AnArchive : WindowFile::Taken;
}

ArchiveSongs ListArchive(const std::string& path, std::size_t songsBefore) {
    ArchiveSongs listed;
    const ArchiveIndex index = IndexArchive(path);
    for (std::size_t entry = 0; entry < index.members.size(); ++entry) {
        const IndexedMember& member = index.members[entry];
        const std::string named = SongPath({path, member.name});
        // A member without a readable name is reported under the archive's path, by its place
        // counted from 1.
        if (member.name.empty()) {
            listed.problems.push_back(NamedProblem(
                path, "member " + std::to_string(entry + 1) + ": " + member.passedOver));
            continue;
        }
        // Members that are not songs are dropped without a problem, even when passed over.
        if (!IsSongName(member.name)) {
            continue;
        }
        std::string passedOver = member.passedOver;
        if (passedOver.empty()) {
            passedOver = ArchiveLimits::ForDeclaredSize(member.size);
        }
        if (!passedOver.empty()) {
            listed.problems.push_back(NamedProblem(named, passedOver));
            continue;
        }
        // The count includes songs from earlier archives. Once the bound is reached the listing
        // returns at once, so the index's own problem is not added.
        if (const std::string tooMany =
                ArchiveLimits::ForSongCount(songsBefore + listed.members.size());
            !tooMany.empty()) {
            listed.problems.push_back(NamedProblem(path, tooMany));
            return listed;
        }
        listed.members.push_back({member.name, entry});
    }
    if (!index.problem.empty()) {
        listed.problems.push_back(NamedProblem(path, index.problem));
    }
    return listed;
}

bool LibraryArchives::IsArchive(const std::string& path, bool named) const {
    // The content is checked only when named is set; otherwise only the suffix counts.
    return IsArchiveName(path) || (named && HoldsAnArchive(path));
}

ArchiveSongs LibraryArchives::Songs(const std::string& path, std::size_t songsBefore) const {
    return ListArchive(path, songsBefore);
}

}  // namespace pelmora
