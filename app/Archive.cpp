#include "app/Archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unarr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/Process.h"
#include "core/Queue.h"

namespace pelmora {
namespace {

constexpr std::string_view kRar4Signature{"Rar!\x1a\x07\x00", 7};
constexpr std::string_view kRar5Signature{"Rar!\x1a\x07\x01\x00", 8};
constexpr std::string_view k7zSignature{"7z\xBC\xAF\x27\x1C", 6};
constexpr std::string_view kZipSignature{"PK\x03\x04", 4};
constexpr std::string_view kEmptyZipSignature{"PK\x05\x06", 4};
constexpr std::size_t kChunk = 64 * 1024;

// The library that reads an archive, told by its first bytes.
enum class ArchiveFormat { None, Rar4, OtherFormats };

ArchiveFormat FormatOf(const std::string& path) {
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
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

// libunarr writes its own notes on what it meets ("Invalid header checksum", and the like) to
// standard error; the loader tells what matters in its own one line, so they are held off
// while libunarr works.
class QuietStandardError {
  public:
    QuietStandardError()
        : saved_(::dup(STDERR_FILENO)), null_(::open("/dev/null", O_WRONLY | O_CLOEXEC)) {
        if (saved_ >= 0 && null_) {
            ::dup2(null_.get(), STDERR_FILENO);
        }
    }
    ~QuietStandardError() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

  private:
    int saved_;
    FileDescriptor null_;
};

}  // namespace

// One member's header, as the library that reads the archive tells it.
struct ArchiveMember {
    std::string name;
    std::uint64_t size = 0;  // as declared; 0 when the archive does not say
    bool regular = true;     // no link, folder or device
    bool encrypted = false;
};

// What both libraries do for the reader: step through the members' headers, and decode the
// current member.
class ArchiveReader::Format {
  public:
    virtual ~Format() = default;
    // The next member; false at the end, with `problem` set when the end is no clean one.
    virtual bool Next(ArchiveMember& member, std::string& problem) = 0;
    // The current member's bytes to the sink until it returns false; why they could not all
    // be decoded, or "".
    virtual std::string ReadData(const std::function<bool(std::string_view)>& sink) = 0;
};

namespace {

// RAR 1.5 to 4 with libunarr, which reads solid archives whole: it decodes a solid archive
// on from its start as far as a member asked for needs. libunarr does not say what kind of
// file a member is, so its header is read here: a folder, a link or a device, and an
// encrypted member, are passed over.
class UnarrFormat : public ArchiveReader::Format {
  public:
    UnarrFormat(const std::string& path, std::string& problem)
        : headers_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY)),
          stream_(ar_open_file(path.c_str())),
          archive_(OpenQuietly(stream_)) {
        if (archive_ == nullptr) {
            problem = "not a RAR archive that can be read (damaged, or its names encrypted)";
        }
    }
    ~UnarrFormat() override {
        if (archive_ != nullptr) {
            ar_close_archive(archive_);
        }
        if (stream_ != nullptr) {
            ar_close(stream_);
        }
    }
    bool Opened() const { return archive_ != nullptr; }

    bool Next(ArchiveMember& member, std::string& problem) override {
        const QuietStandardError quiet;
        if (!ar_parse_entry(archive_)) {
            problem = ar_at_eof(archive_) ? Damage() : "damaged or cut short";
            return false;
        }
        const char* name = ar_entry_get_name(archive_);
        member = {name != nullptr ? name : "", ar_entry_get_size(archive_), true, false};
        ReadHeader(ar_entry_get_offset(archive_), member);
        return true;
    }

    std::string ReadData(const std::function<bool(std::string_view)>& sink) override {
        std::string buffer(kChunk, '\0');
        for (std::size_t left = ar_entry_get_size(archive_); left > 0;) {
            const std::size_t count = std::min(left, kChunk);
            bool decoded = false;
            {
                const QuietStandardError quiet;
                decoded = ar_entry_uncompress(archive_, buffer.data(), count);
            }
            if (!decoded) {
                return "its data is damaged";
            }
            if (!sink(std::string_view(buffer.data(), count))) {
                return {};
            }
            left -= count;
        }
        return {};
    }

  private:
    static ar_archive* OpenQuietly(ar_stream* stream) {
        const QuietStandardError quiet;
        return stream != nullptr ? ar_open_rar_archive(stream) : nullptr;
    }

    // A RAR 4 file header: flags at 3, the host system at 15, the attributes at 28.
    void ReadHeader(off64_t offset, ArchiveMember& member) const {
        unsigned char header[32] = {};
        if (::pread(headers_.get(), header, sizeof header, offset) != sizeof header) {
            return;
        }
        const unsigned flags = header[3] | header[4] << 8;
        const unsigned host = header[15];
        const std::uint32_t attributes = header[28] | header[29] << 8 | header[30] << 16 |
                                         static_cast<std::uint32_t>(header[31]) << 24;
        constexpr unsigned kEncrypted = 0x0004, kFolderBits = 0x00E0, kUnix = 3;
        const std::uint32_t type = attributes & 0xF000;  // the Unix file type of a Unix member
        const bool folder = (flags & kFolderBits) == kFolderBits;
        const bool special = host == kUnix && type != 0 && type != 0x8000;
        member.regular = !folder && !special;
        member.encrypted = (flags & kEncrypted) != 0;
    }

    // libunarr ends its listing at a damaged header or at the end of a file cut short as it
    // ends it at the end of the archive, so the headers are walked here, block by block, each
    // with its CRC, to tell the one from the other.
    std::string Damage() const {
        struct stat status {};
        if (::fstat(headers_.get(), &status) != 0) {
            return {};
        }
        const auto size = static_cast<std::uint64_t>(status.st_size);
        constexpr unsigned kLongBlock = 0x8000, kLargeFile = 0x0100, kEndOfArchive = 0x7B;
        for (std::uint64_t at = kRar4Signature.size(); at < size;) {
            unsigned char fixed[7] = {};
            if (::pread(headers_.get(), fixed, sizeof fixed, static_cast<off_t>(at)) !=
                sizeof fixed) {
                return "cut short";
            }
            const unsigned type = fixed[2], flags = fixed[3] | fixed[4] << 8;
            const unsigned headerSize = fixed[5] | fixed[6] << 8;
            std::string header(headerSize, '\0');
            if (headerSize < sizeof fixed ||
                ::pread(headers_.get(), header.data(), headerSize, static_cast<off_t>(at)) !=
                    static_cast<ssize_t>(headerSize)) {
                return "cut short";
            }
            const std::uint32_t crc = Crc32(std::string_view(header).substr(2)) & 0xFFFF;
            if (crc != (fixed[0] | static_cast<std::uint32_t>(fixed[1]) << 8)) {
                return "damaged (a header does not match its checksum)";
            }
            if (type == kEndOfArchive) {
                return {};
            }
            std::uint64_t data = 0;
            if ((flags & kLongBlock) != 0 && headerSize >= 11) {
                data = LittleEndian(header, 7, 4);
                if ((flags & kLargeFile) != 0 && headerSize >= 36) {
                    data |= static_cast<std::uint64_t>(LittleEndian(header, 32, 4)) << 32;
                }
            }
            at += headerSize + data;
            if (at > size) {
                return "cut short";
            }
        }
        return {};
    }

    static std::uint32_t LittleEndian(std::string_view bytes, std::size_t at, std::size_t count) {
        std::uint32_t value = 0;
        for (std::size_t i = count; i-- > 0;) {
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return value;
    }

    // The CRC-32 of zip and RAR, of which a RAR 4 header keeps the low 16 bits.
    static std::uint32_t Crc32(std::string_view bytes) {
        std::uint32_t crc = 0xFFFFFFFF;
        for (const char c : bytes) {
            crc ^= static_cast<unsigned char>(c);
            for (int bit = 0; bit < 8; ++bit) {
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
            }
        }
        return ~crc;
    }

    FileDescriptor headers_;
    ar_stream* stream_;
    ar_archive* archive_;
};

// 7z, zip and RAR 5 with libarchive, read forward as a stream.
class LibarchiveFormat : public ArchiveReader::Format {
  public:
    LibarchiveFormat(const std::string& path, std::string& problem) : archive_(archive_read_new()) {
        archive_read_support_format_7zip(archive_);
        archive_read_support_format_zip(archive_);
        archive_read_support_format_rar5(archive_);
        if (archive_read_open_filename(archive_, path.c_str(), kChunk) != ARCHIVE_OK) {
            problem = Reason();
            opened_ = false;
        }
    }
    ~LibarchiveFormat() override { archive_read_free(archive_); }
    bool Opened() const { return opened_; }

    bool Next(ArchiveMember& member, std::string& problem) override {
        archive_entry* entry = nullptr;
        const int result = archive_read_next_header(archive_, &entry);
        if (result == ARCHIVE_EOF) {
            return false;
        }
        if (result < ARCHIVE_WARN) {
            problem = Reason();
            return false;
        }
        const char* utf8 = archive_entry_pathname_utf8(entry);
        const char* name = utf8 != nullptr ? utf8 : archive_entry_pathname(entry);
        member.name = name != nullptr ? name : "";
        member.size =
            archive_entry_size_is_set(entry) != 0
                ? static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0))
                : 0;
        member.regular = archive_entry_filetype(entry) == AE_IFREG &&
                         archive_entry_hardlink(entry) == nullptr &&
                         archive_entry_symlink(entry) == nullptr;
        member.encrypted = archive_entry_is_encrypted(entry) != 0;
        return true;
    }

    std::string ReadData(const std::function<bool(std::string_view)>& sink) override {
        std::string buffer(kChunk, '\0');
        for (;;) {
            const la_ssize_t got = archive_read_data(archive_, buffer.data(), buffer.size());
            if (got < 0) {
                return Reason();
            }
            if (got == 0 || !sink(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) {
                return {};
            }
        }
    }

  private:
    std::string Reason() const {
        const char* reason = archive_error_string(archive_);
        return reason != nullptr ? reason : "damaged or cut short";
    }

    archive* archive_;
    bool opened_ = true;
};

// The library for the archive's format, told by its first bytes.
std::unique_ptr<ArchiveReader::Format> OpenFormat(const std::string& path, std::string& problem) {
    switch (FormatOf(path)) {
        case ArchiveFormat::Rar4: {
            auto rar = std::make_unique<UnarrFormat>(path, problem);
            return rar->Opened() ? std::move(rar) : nullptr;
        }
        case ArchiveFormat::OtherFormats: {
            auto other = std::make_unique<LibarchiveFormat>(path, problem);
            return other->Opened() ? std::move(other) : nullptr;
        }
        case ArchiveFormat::None:
            break;
    }
    if (::access(path.c_str(), R_OK) != 0) {
        problem = std::strerror(errno);
    } else {
        problem = "not a RAR, 7z or zip archive";
    }
    return nullptr;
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

ArchiveSongs ListArchive(const std::string& path, std::size_t songsBefore) {
    ArchiveSongs listed;
    std::string problem;
    const std::unique_ptr<ArchiveReader::Format> format = OpenFormat(path, problem);
    if (format) {
        ArchiveMember member;
        while (format->Next(member, problem)) {
            if (!IsSongName(member.name)) {
                continue;
            }
            const std::string named = "'" + SongPath({path, member.name}) + "': ";
            if (!member.regular) {
                listed.problems.push_back(named + "a link, folder or device, passed over");
            } else if (member.encrypted) {
                listed.problems.push_back(named + "encrypted, passed over");
            } else if (member.size > kMostMemberBytes) {
                listed.problems.push_back(named + "larger than 16 MiB, passed over");
            } else if (songsBefore + listed.members.size() >= kMostArchivedSongs) {
                listed.problems.push_back("'" + path + "': more than " +
                                          std::to_string(kMostArchivedSongs) +
                                          " songs in all; the rest are passed over");
                return listed;
            } else {
                listed.members.push_back(member.name);
            }
        }
    }
    if (!problem.empty()) {
        listed.problems.push_back("'" + path + "': " + problem);
    }
    return listed;
}

bool LibraryArchives::IsArchive(const std::string& path, bool named) const {
    return IsArchiveName(path) || (named && FormatOf(path) != ArchiveFormat::None);
}

ArchiveSongs LibraryArchives::Songs(const std::string& path, std::size_t songsBefore) const {
    return ListArchive(path, songsBefore);
}

ArchiveReader::ArchiveReader(std::string path) : path_(std::move(path)) {}

ArchiveReader::~ArchiveReader() = default;

std::string ArchiveReader::Read(const std::string& member,
                                const std::function<bool(std::string_view)>& sink) {
    std::string problem;
    if (!format_ || passed_.count(member) > 0) {
        passed_.clear();
        format_ = OpenFormat(path_, problem);
        if (!format_) {
            return problem;
        }
    }
    ArchiveMember found;
    while (format_->Next(found, problem)) {
        passed_.insert(found.name);
        if (found.name == member && found.regular && !found.encrypted) {
            problem = format_->ReadData(sink);
            if (!problem.empty()) {
                format_.reset();
            }
            return problem;
        }
    }
    format_.reset();
    return problem.empty() ? "no longer in the archive" : problem;
}

}  // namespace pelmora
