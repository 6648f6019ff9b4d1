#include "soundtrack/Rar4Headers.h"

#include <string>
#include <string_view>

#include "core/Descriptors.h"
#include "soundtrack/ArchiveNames.h"

namespace pelmora {
namespace {

constexpr std::uint64_t kSignatureBytes = 7;
constexpr std::size_t kBaseBytes = 7;  // CRC, type, flags, size

// The kinds of block, and the flags that matter here.
enum Block : unsigned char {
    kMarker = 0x72,
    kMain = 0x73,
    kFile = 0x74,
    kOldComment = 0x75,
    kOldAuthenticity = 0x76,
    kOldSubBlock = 0x77,
    kOldRecovery = 0x78,
    kOldSignature = 0x79,
    kService = 0x7A,
    kEnd = 0x7B,
};
constexpr unsigned kLongBlock = 0x8000;
constexpr unsigned kMainComment = 0x0002, kMainSolid = 0x0008, kMainEncryptedNames = 0x0080;
constexpr unsigned kSplitBefore = 0x0001, kSplitAfter = 0x0002, kFileEncrypted = 0x0004;
constexpr unsigned kFileComment = 0x0008, kFolderBits = 0x00E0, kLargeFile = 0x0100;
constexpr unsigned kUnicodeName = 0x0200;
// The file header's fixed part, before the name (and the high sizes of a large file).
constexpr std::size_t kFileFixedBytes = 32;
constexpr unsigned char kUnix = 3, kStored = 0x30;

std::size_t FileNameStart(unsigned flags) {
    return kFileFixedBytes + ((flags & kLargeFile) != 0 ? 8 : 0);
}

// Whether the header's checksum matches its bytes as RAR computes it: over the whole header,
// but for the blocks that RAR 2.x wrote with something embedded after their checked part (a
// main header or a file header holding an old comment, an old comment block), only over that
// part. RAR itself checks no checksum of the old authenticity and signature blocks, and the
// old sub-blocks and recovery record are only passed over here.
bool ChecksumMatches(unsigned char type, unsigned flags, std::string_view header) {
    const auto stored = static_cast<std::uint32_t>(LittleEndian(header, 0, 2));
    const auto over = [&](std::size_t end) {
        return end <= header.size() && (Crc32(header.substr(2, end - 2)) & 0xFFFF) == stored;
    };
    if (over(header.size())) {
        return true;
    }
    switch (type) {
        case kMain:
            return (flags & kMainComment) != 0 && over(13);
        case kOldComment:
            return over(13);
        case kFile:
        case kService:
            return (flags & kFileComment) != 0 && header.size() >= FileNameStart(flags) &&
                   over(FileNameStart(flags) + LittleEndian(header, 26, 2));
        case kOldAuthenticity:
        case kOldSubBlock:
        case kOldRecovery:
        case kOldSignature:
            return true;
        default:
            return false;
    }
}

// The member a file header describes.
IndexedMember FileMember(unsigned flags, std::string_view header, std::uint64_t offset,
                         bool& writtenByRar3) {
    IndexedMember member;
    member.offset = offset;
    const std::size_t nameStart = FileNameStart(flags);
    const auto nameSize = static_cast<std::size_t>(LittleEndian(header, 26, 2));
    if (header.size() < nameStart || header.size() - nameStart < nameSize) {
        member.passedOver = "its header is damaged, passed over";
        return member;
    }
    const auto host = static_cast<unsigned char>(header[15]);
    member.name =
        Rar4Name(header.substr(nameStart, nameSize), (flags & kUnicodeName) != 0, host < kUnix);
    member.size = LittleEndian(header, 11, 4);
    member.crc = static_cast<std::uint32_t>(LittleEndian(header, 16, 4));
    if ((flags & kLargeFile) != 0) {
        member.size |= LittleEndian(header, 36, 4) << 32;
    }
    const auto version = static_cast<unsigned char>(header[24]);
    const auto method = static_cast<unsigned char>(header[25]);
    writtenByRar3 = writtenByRar3 || version >= 29;
    const auto attributes = static_cast<std::uint32_t>(LittleEndian(header, 28, 4));
    const bool folder = (flags & kFolderBits) == kFolderBits ||
                        (host < kUnix && (attributes & 0x10) != 0);  // DOS's folder attribute
    const std::uint32_t unixType = attributes & 0xF000;
    const bool special = host == kUnix && unixType != 0 && unixType != 0x8000;
    if (folder || special) {
        member.passedOver = kNotAFile;
    } else if ((flags & kFileEncrypted) != 0) {
        member.passedOver = kEncrypted;
    } else if ((flags & (kSplitBefore | kSplitAfter)) != 0) {
        member.passedOver = kInAnotherVolume;
    } else if (version < 20 && method != kStored) {
        member.passedOver = UnreadableMethod("RAR 1.5's method");
    }
    return member;
}

// How many bytes of data follow the header.
std::uint64_t DataSize(unsigned char type, unsigned flags, std::string_view header) {
    switch (type) {
        case kFile:
        case kService:
            return header.size() >= 11 ? LittleEndian(header, 7, 4) |
                                             ((flags & kLargeFile) != 0 && header.size() >= 36
                                                  ? LittleEndian(header, 32, 4) << 32
                                                  : 0)
                                       : 0;
        case kOldSubBlock:  // always declares its data
            return header.size() >= 11 ? LittleEndian(header, 7, 4) : 0;
        default:
            return (flags & kLongBlock) != 0 && header.size() >= 11 ? LittleEndian(header, 7, 4)
                                                                    : 0;
    }
}

}  // namespace

ArchiveIndex WalkRar4Headers(int fd, std::uint64_t size) {
    ArchiveIndex index;
    index.format = ArchiveFormat::Rar4;
    bool ended = false, writtenByRar3 = false;
    for (std::uint64_t at = kSignatureBytes; at < size && !ended;) {
        const std::string base = ReadAt(fd, at, kBaseBytes);
        if (base.size() < kBaseBytes) {
            index.problem = "cut short";
            return index;
        }
        const auto headerSize = static_cast<std::size_t>(LittleEndian(base, 5, 2));
        if (headerSize < kBaseBytes) {
            index.problem = "damaged (a header is too short)";
            return index;
        }
        const std::string header = ReadAt(fd, at, headerSize);
        if (header.size() < headerSize) {
            index.problem = "cut short";
            return index;
        }
        const auto type = static_cast<unsigned char>(header[2]);
        const auto flags = static_cast<unsigned>(LittleEndian(header, 3, 2));
        if (type < kMarker || type > kEnd) {
            index.problem = "damaged (a block of no kind RAR writes)";
            return index;
        }
        if (!ChecksumMatches(type, flags, header)) {
            index.problem = "damaged (a header does not match its checksum)";
            return index;
        }
        if (type == kMain) {
            index.solid = (flags & kMainSolid) != 0;
            if ((flags & kMainEncryptedNames) != 0) {
                index.problem = "its names are encrypted";
                return index;
            }
        } else if (type == kFile) {
            index.members.push_back(FileMember(flags, header, at, writtenByRar3));
            index.members.back().bytesOf = index.members.size() - 1;
        }
        ended = type == kEnd;
        at += headerSize;
        const std::uint64_t data = DataSize(type, flags, header);
        if (at > size || data > size - at) {
            index.problem = "cut short";
            return index;
        }
        at += data;
    }
    // RAR 2.9 and later end every archive with an end block; earlier versions wrote none.
    if (!ended && writtenByRar3) {
        index.problem = "cut short";
    }
    return index;
}

}  // namespace pelmora
