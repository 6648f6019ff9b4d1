#include "soundtrack/Archives.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Descriptors.h"
#include "core/Text.h"
#include "soundtrack/ArchiveModule.h"
#include "soundtrack/Rar4Headers.h"

namespace pelmora {
namespace {

constexpr std::string_view kRar4Signature{"Rar!\x1a\x07\x00", 7};
constexpr std::string_view kRar5Signature{"Rar!\x1a\x07\x01\x00", 8};
constexpr std::string_view k7zSignature{"7z\xBC\xAF\x27\x1C", 6};
constexpr std::string_view kZipSignature{"PK\x03\x04", 4};
constexpr std::string_view kEmptyZipSignature{"PK\x05\x06", 4};

// The library that reads an archive, told by its first bytes.
enum class ArchiveFormat { None, Rar4, OtherFormats };

ArchiveFormat FormatOf(const std::string& path) {
    const FileDescriptor fd = OpenToRead(path);
    const std::string first = fd ? ReadAt(fd.get(), 0, 8) : std::string();
    if (first.starts_with(kRar4Signature)) {
        return ArchiveFormat::Rar4;
    }
    if (first.starts_with(kRar5Signature) || first.starts_with(k7zSignature) ||
        first.starts_with(kZipSignature) || first.starts_with(kEmptyZipSignature)) {
        return ArchiveFormat::OtherFormats;
    }
    return ArchiveFormat::None;
}

}  // namespace

// The members of an archive, one after another, as its library reads them; for RAR 4, with
// what the loader's own reading of the headers adds.
class ArchiveReader::Members {
  public:
    Members(std::unique_ptr<ArchiveDecoder> decoder, FileDescriptor rar4Headers)
        : decoder_(std::move(decoder)), rar4Headers_(std::move(rar4Headers)) {}

    bool Next(ArchiveMember& member, std::string& problem) {
        if (!decoder_->Next(member, problem)) {
            if (rar4Headers_ && problem.empty()) {
                problem = WalkRar4HeadersForDamage(rar4Headers_.get());
            }
            return false;
        }
        if (rar4Headers_) {
            ReadRar4FileHeader(rar4Headers_.get(), member.offset, member);
        }
        return true;
    }

    std::string ReadData(const std::function<bool(std::string_view)>& sink) {
        return decoder_->ReadData(sink);
    }

  private:
    std::unique_ptr<ArchiveDecoder> decoder_;
    FileDescriptor rar4Headers_;  // open for a RAR 4 archive
};

namespace {

// The archive's members through the library for its format, told by its first bytes.
std::unique_ptr<ArchiveReader::Members> OpenMembers(const std::string& path, std::string& problem) {
    const ArchiveFormat format = FormatOf(path);
    if (format == ArchiveFormat::None) {
        problem = ::access(path.c_str(), R_OK) != 0 ? std::strerror(errno)
                                                    : "not a RAR, 7z or zip archive";
        return nullptr;
    }
    const bool rar4 = format == ArchiveFormat::Rar4;
    std::unique_ptr<ArchiveDecoder> decoder = OpenArchiveDecoder(
        path, rar4 ? ArchiveLibrary::Unarr : ArchiveLibrary::Libarchive, problem);
    if (!decoder) {
        return nullptr;
    }
    return std::make_unique<ArchiveReader::Members>(std::move(decoder),
                                                    rar4 ? OpenToRead(path) : FileDescriptor());
}

}  // namespace

bool IsArchiveName(std::string_view name) {
    for (const std::string_view end : {".rsn", ".rar", ".7z", ".zip"}) {
        if (EndsWithNoCase(name, end)) {
            return true;
        }
    }
    return false;
}

bool HoldsAnArchive(const std::string& path) {
    return FormatOf(path) != ArchiveFormat::None;
}

WindowFile WhatTheWindowMakesOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        return WindowFile::NotARegularFile;
    }
    return IsArchiveName(path) || HoldsAnArchive(path) ? WindowFile::AnArchive : WindowFile::Taken;
}

ArchiveSongs ListArchive(const std::string& path, std::size_t songsBefore) {
    ArchiveSongs listed;
    std::string problem;
    if (const std::unique_ptr<ArchiveReader::Members> members = OpenMembers(path, problem)) {
        ArchiveMember member;
        while (members->Next(member, problem)) {
            if (!IsSongName(member.name)) {
                continue;
            }
            const std::string named = SongPath({path, member.name});
            const std::string tooMany =
                ArchiveLimits::ForSongCount(songsBefore + listed.members.size());
            if (!member.regular) {
                listed.problems.push_back(
                    NamedProblem(named, "a link, folder or device, passed over"));
            } else if (member.encrypted) {
                listed.problems.push_back(NamedProblem(named, "encrypted, passed over"));
            } else if (const std::string large = ArchiveLimits::ForDeclaredSize(member.size);
                       !large.empty()) {
                listed.problems.push_back(NamedProblem(named, large));
            } else if (!tooMany.empty()) {
                listed.problems.push_back(NamedProblem(path, tooMany));
                return listed;
            } else {
                listed.members.push_back(member.name);
            }
        }
    }
    if (!problem.empty()) {
        listed.problems.push_back(NamedProblem(path, problem));
    }
    return listed;
}

bool LibraryArchives::IsArchive(const std::string& path, bool named) const {
    return IsArchiveName(path) || (named && HoldsAnArchive(path));
}

ArchiveSongs LibraryArchives::Songs(const std::string& path, std::size_t songsBefore) const {
    return ListArchive(path, songsBefore);
}

ArchiveReader::ArchiveReader(std::string path) : path_(std::move(path)) {}

ArchiveReader::~ArchiveReader() = default;

std::string ArchiveReader::Read(const std::string& member,
                                const std::function<bool(std::string_view)>& sink) {
    std::string problem;
    if (!members_ || passed_.count(member) > 0) {
        passed_.clear();
        members_ = OpenMembers(path_, problem);
        if (!members_) {
            return problem;
        }
    }
    ArchiveMember found;
    while (members_->Next(found, problem)) {
        passed_.insert(found.name);
        if (found.name == member && found.regular && !found.encrypted) {
            problem = members_->ReadData(sink);
            if (!problem.empty()) {
                members_.reset();
            }
            return problem;
        }
    }
    members_.reset();
    return problem.empty() ? "no longer in the archive" : problem;
}

}  // namespace pelmora
