#include "soundtrack/Rar4Headers.h"

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "core/Descriptors.h"

namespace pelmora {
namespace {

constexpr std::size_t kSignatureBytes = 7;

// The CRC-32 of zip and RAR, of which a RAR 4 header keeps the low 16 bits.
std::uint32_t Crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

}  // namespace

// A RAR 4 file header: flags at 3, the host system at 15, the attributes at 28.
void ReadRar4FileHeader(int fd, std::uint64_t offset, ArchiveMember& member) {
    const std::string header = ReadAt(fd, offset, 32);
    if (header.size() != 32) {
        return;
    }
    const auto flags = static_cast<unsigned>(LittleEndian(header, 3, 2));
    const auto host = static_cast<unsigned char>(header[15]);
    const auto attributes = static_cast<std::uint32_t>(LittleEndian(header, 28, 4));
    constexpr unsigned kEncrypted = 0x0004, kFolderBits = 0x00E0, kUnix = 3;
    const std::uint32_t type = attributes & 0xF000;  // the Unix file type of a Unix member
    const bool folder = (flags & kFolderBits) == kFolderBits;
    const bool special = host == kUnix && type != 0 && type != 0x8000;
    member.regular = !folder && !special;
    member.encrypted = (flags & kEncrypted) != 0;
}

// libunarr ends its listing at a damaged header or at the end of a file cut short as it ends
// it at the end of the archive, so this tells the one from the other.
std::string WalkRar4HeadersForDamage(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return {};
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    constexpr unsigned kLongBlock = 0x8000, kLargeFile = 0x0100, kEndOfArchive = 0x7B;
    for (std::uint64_t at = kSignatureBytes; at < size;) {
        const std::string fixed = ReadAt(fd, at, 7);
        if (fixed.size() != 7) {
            return "cut short";
        }
        const auto type = static_cast<unsigned char>(fixed[2]);
        const auto flags = static_cast<unsigned>(LittleEndian(fixed, 3, 2));
        const auto headerSize = static_cast<std::size_t>(LittleEndian(fixed, 5, 2));
        const std::string header = headerSize < 7 ? std::string() : ReadAt(fd, at, headerSize);
        if (headerSize < 7 || header.size() != headerSize) {
            return "cut short";
        }
        if ((Crc32(std::string_view(header).substr(2)) & 0xFFFF) != LittleEndian(fixed, 0, 2)) {
            return "damaged (a header does not match its checksum)";
        }
        if (type == kEndOfArchive) {
            return {};
        }
        std::uint64_t data = 0;
        if ((flags & kLongBlock) != 0 && headerSize >= 11) {
            data = LittleEndian(header, 7, 4);
            if ((flags & kLargeFile) != 0 && headerSize >= 36) {
                data |= LittleEndian(header, 32, 4) << 32;
            }
        }
        at += headerSize + data;
        if (at > size) {
            return "cut short";
        }
    }
    return {};
}

}  // namespace pelmora
