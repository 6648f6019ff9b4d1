/*
 * Gives each song of a queue a file to play and a tag. Archive members are read through an index
 * cached per archive and a single reader kept for the last archive used. A member is read whole
 * within the run's limits, written under a unique name into a run folder made on the first
 * extraction, and unlinked through that folder's descriptor once it has played. The destructor
 * empties and removes the folder.
 */
#include "soundtrack/SongSource.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/Descriptors.h"
#include "core/Text.h"
#include "soundtrack/Folder.h"

namespace pelmora {
namespace {

// A new file of this user's alone in the folder, under the name or, when a song of that name
// is there already, under "2-name", "3-name" and so on. Never through a link.
FileDescriptor CreateUniqueIn(int folder, const std::string& name, std::string& created) {
    // Up to 9999 names are tried, and O_EXCL makes a taken name fail with EEXIST: if "song.spc"
    // exists, "2-song.spc" is tried, then "3-song.spc".
    for (int copy = 1; copy < 10000; ++copy) {
        created = copy == 1 ? name : std::to_string(copy) + "-" + name;
        FileDescriptor fd(::openat(folder, created.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        // Any error other than EEXIST ends the search at once, returning the invalid descriptor
        // with errno still set.
        if (fd || errno != EEXIST) {
            return fd;
        }
    }
    return FileDescriptor();
}

// Whether the process of that id is gone, so that a folder it made is left over.
bool ProcessIsGone(std::string_view id) {
    pid_t pid = 0;
    // The whole id must parse as a positive number, so "12x" or "0" is never taken as gone.
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), pid);
    // Signal 0 only probes. ESRCH means there is no such process, while EPERM (a live process of
    // another user) keeps the folder.
    return error == std::errc() && end == id.data() + id.size() && pid > 0 && ::kill(pid, 0) != 0 &&
           errno == ESRCH;
}

}  // namespace

SongSource::SongSource(SystemView system, std::function<bool()> stopRequested)
    : system_(std::move(system)), stopRequested_(std::move(stopRequested)) {}

// Empties the folder through its descriptor, then removes it: what is in it is this run's
// songs alone.
SongSource::~SongSource() {
    if (!folderFd_) {
        return;
    }
    // Names are gathered first and unlinked only after the listing ends, so the folder is not
    // changed while it is being read.
    std::vector<std::string> names;
    ForEachEntry(folderFd_.get(),
                 [&names](int, const dirent& entry) { names.emplace_back(entry.d_name); });
    for (const std::string& name : names) {
        ::unlinkat(folderFd_.get(), name.c_str(), 0);
    }
    ::rmdir(folder_->c_str());
}

std::optional<SpcTag> SongSource::Tag(const Song& song) {
    if (song.member.empty()) {
        return ReadSpcTag(song.file);
    }
    // A member's tag is parsed from at most kMostTagFileBytes of its bytes, and a member that
    // cannot be read has no tag.
    const MemberBytes read = ReadMember(song, kMostTagFileBytes);
    return read.bytes ? ParseSpcFile(*read.bytes) : std::nullopt;
}

std::optional<std::string> SongSource::FileToPlay(const Song& song, std::string& problem) {
    return song.member.empty() ? std::optional(song.file) : Extract(song, problem);
}

void SongSource::Played(const Song& song, const std::string& file) {
    // Only extracted songs are removed, by their own name inside the run folder; a song file
    // played as it is stays.
    if (!song.member.empty() && folderFd_) {
        ::unlinkat(folderFd_.get(), BaseName(file).c_str(), 0);
    }
}

const ArchiveIndex& SongSource::IndexOf(const std::string& archive) {
    const auto found = indexes_.find(archive);
    // std::map nodes do not move, so the returned reference stays valid as other archives are
    // indexed, and each archive is indexed once per source.
    return found != indexes_.end() ? found->second
                                   : indexes_.emplace(archive, IndexArchive(archive)).first->second;
}

ArchiveReader& SongSource::ReaderFor(const std::string& archive) {
    // Only one reader is kept. A song of another archive replaces it, so songs that alternate
    // between two archives reopen a reader each time.
    if (!reader_ || reader_->Path() != archive) {
        reader_ = std::make_unique<ArchiveReader>(archive, IndexOf(archive));
    }
    return *reader_;
}

// The member's bytes, once the index shows it is still the song that was listed.
MemberBytes SongSource::ReadMember(const Song& song, std::size_t most) {
    // When the index no longer holds the listed member at that entry, only the reason is returned
    // and nothing is read.
    if (std::string why = WhyNotHeld(IndexOf(song.file), song.entry, song.member); !why.empty()) {
        MemberBytes gone;
        gone.problem = std::move(why);
        return gone;
    }
    return ReaderFor(song.file).Read(song.entry, most, {limits_, stopRequested_});
}

// The run's folder, in the first base where one can be made, opened once: every song is
// written, and removed, through that descriptor.
bool SongSource::MakeFolder() {
    // For example, pid 4321 gives "pelmora-loader.4321.", and MakePrivateFolder completes the
    // name.
    const std::string prefix = kRunFolderPrefix + std::to_string(::getpid()) + ".";
    for (const std::string& base : PrivateFolderBases(system_)) {
        RemoveLeftOverRunFolders(base);
        if (std::optional<std::string> folder = MakePrivateFolder(base, prefix)) {
            folderFd_ = FileDescriptor(
                ::open(folder->c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (folderFd_) {
                folder_ = std::move(folder);
                return true;
            }
            ::rmdir(folder->c_str());
        }
    }
    return false;
}

std::optional<std::string> SongSource::Extract(const Song& song, std::string& problem) {
    if (const std::string spent = limits_.BeforeMember(); !spent.empty()) {
        problem = NamedProblem(SongPath(song), spent);
        return std::nullopt;
    }
    const MemberBytes read = ReadMember(song, SIZE_MAX);
    if (!read.bytes) {
        // A stop asked for during decoding leaves problem empty, as FileToPlay promises.
        problem = read.stopped ? std::string() : NamedProblem(SongPath(song), read.problem);
        return std::nullopt;
    }
    std::string name;
    // The folder is made only on demand; if making it fails, the next extraction tries again.
    const FileDescriptor file =
        folderFd_ || MakeFolder()
            ? CreateUniqueIn(folderFd_.get(), BaseName(song.member, "/\\"), name)
            : FileDescriptor();
    if (!file || !WriteAll(file.get(), *read.bytes)) {
        // errno is saved before unlinkat can change it, so the message names the open's or write's
        // failure.
        const int error = errno;
        if (file) {
            ::unlinkat(folderFd_.get(), name.c_str(), 0);
        }
        problem = NamedProblem(SongPath(song), std::string("no private folder could take it (") +
                                                   std::strerror(error) + ")");
        return std::nullopt;
    }
    return *folder_ + "/" + name;
}

void RemoveLeftOverRunFolders(const std::string& base) {
    const std::string_view prefix = kRunFolderPrefix;
    std::vector<std::string> leftOver;
    // For example, "pelmora-loader.4321.abc123" gives the id "4321"; a name with no dot after the
    // prefix is skipped.
    ForEachEntry(base, [&](int folder, const dirent& entry) {
        const std::string_view name = entry.d_name;
        const std::size_t idEnd = name.find('.', prefix.size());
        // AT_SYMLINK_NOFOLLOW makes a link count as itself, so a link to a folder is never
        // followed; only directories owned by this effective user qualify.
        struct stat status {};
        if (name.starts_with(prefix) && idEnd != std::string_view::npos &&
            ::fstatat(folder, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
            ProcessIsGone(name.substr(prefix.size(), idEnd - prefix.size()))) {
            leftOver.emplace_back(name);
        }
    });
    for (const std::string& folder : leftOver) {
        std::error_code ignored;
        // Removal errors are ignored, and a folder that remains is checked again when a later run
        // makes its folder in this base.
        std::filesystem::remove_all(base + "/" + folder, ignored);
    }
}

}  // namespace pelmora
