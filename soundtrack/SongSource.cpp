#include "soundtrack/SongSource.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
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
    for (int copy = 1; copy < 10000; ++copy) {
        created = copy == 1 ? name : std::to_string(copy) + "-" + name;
        FileDescriptor fd(::openat(folder, created.c_str(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd || errno != EEXIST) {
            return fd;
        }
    }
    return FileDescriptor();
}

// Whether the process of that id is gone, so that a folder it made is left over.
bool ProcessIsGone(std::string_view id) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), pid);
    return error == std::errc() && end == id.data() + id.size() && pid > 0 && ::kill(pid, 0) != 0 &&
           errno == ESRCH;
}

}  // namespace

SongSource::SongSource(SystemView system) : system_(std::move(system)) {}

SongSource::~SongSource() {
    if (folder_) {
        std::error_code ignored;
        std::filesystem::remove_all(*folder_, ignored);
    }
}

std::optional<SpcTag> SongSource::Tag(const Song& song) {
    if (song.member.empty()) {
        return ReadSpcTag(song.file);
    }
    std::string bytes, stopped;
    ArchiveLimits limits;
    const std::string problem = ReaderFor(song.file).Read(song.member, [&](std::string_view chunk) {
        stopped = limits.Count(bytes.size(), chunk.size());
        if (stopped.empty()) {
            bytes.append(chunk);
        }
        return stopped.empty();
    });
    return problem.empty() && stopped.empty() ? ParseSpcFile(bytes) : std::nullopt;
}

std::optional<std::string> SongSource::FileToPlay(const Song& song, std::string& problem) {
    return song.member.empty() ? std::optional(song.file) : Extract(song, problem);
}

void SongSource::Played(const Song& song, const std::string& file) {
    if (!song.member.empty()) {
        ::unlink(file.c_str());
    }
}

ArchiveReader& SongSource::ReaderFor(const std::string& archive) {
    if (!reader_ || reader_->Path() != archive) {
        reader_ = std::make_unique<ArchiveReader>(archive);
    }
    return *reader_;
}

std::optional<std::string> SongSource::MakeFolder() {
    const std::string prefix = kRunFolderPrefix + std::to_string(::getpid()) + ".";
    for (const std::string& base : PrivateFolderBases(system_)) {
        RemoveLeftOverRunFolders(base);
        if (std::optional<std::string> folder = MakePrivateFolder(base, prefix)) {
            return folder;
        }
    }
    return std::nullopt;
}

std::optional<std::string> SongSource::Extract(const Song& song, std::string& problem) {
    if (const std::string spent = limits_.BeforeMember(); !spent.empty()) {
        problem = NamedProblem(SongPath(song), spent);
        return std::nullopt;
    }
    if (!folder_) {
        folder_ = MakeFolder();
    }
    const FileDescriptor folder(
        folder_ ? ::open(folder_->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1);
    std::string name;
    const FileDescriptor file =
        folder ? CreateUniqueIn(folder.get(), BaseName(song.member, "/\\"), name)
               : FileDescriptor();
    if (!file) {
        problem = NamedProblem(SongPath(song), std::string("no private folder could take it (") +
                                                   std::strerror(errno) + ")");
        return std::nullopt;
    }
    // The sizes are checked as the bytes come, whatever the archive declares.
    std::uint64_t written = 0;
    std::string stopped;
    const std::string failure = ReaderFor(song.file).Read(song.member, [&](std::string_view chunk) {
        stopped = limits_.Count(written, chunk.size());
        if (stopped.empty() && !WriteAll(file.get(), chunk)) {
            stopped = std::strerror(errno);
        }
        written += chunk.size();
        return stopped.empty();
    });
    if (!failure.empty() || !stopped.empty()) {
        ::unlinkat(folder.get(), name.c_str(), 0);
        problem = NamedProblem(SongPath(song), failure.empty() ? stopped : failure);
        return std::nullopt;
    }
    return *folder_ + "/" + name;
}

void RemoveLeftOverRunFolders(const std::string& base) {
    const std::string_view prefix = kRunFolderPrefix;
    std::vector<std::string> leftOver;
    ForEachEntry(base, [&](int folder, const dirent& entry) {
        const std::string_view name = entry.d_name;
        const std::size_t idEnd = name.find('.', prefix.size());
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
        std::filesystem::remove_all(base + "/" + folder, ignored);
    }
}

}  // namespace pelmora
