/*
 * Indexes a RAR 5 archive by walking its headers from just after the signature. Each header is a
 * CRC, a size and a body, checked against its CRC-32, and Fields reads its fields in turn, marking
 * any that runs past the body. FileMember turns file headers into members, reading the extra area
 * through ReadExtra and looking back over members already listed to resolve copies and hard links.
 * The walk stops at the end header or at the first problem.
 */
#include "soundtrack/Rar5Headers.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/Descriptors.h"
#include "soundtrack/ArchiveNames.h"

namespace pelmora {
namespace {

constexpr std::uint64_t kSignatureBytes = 8;
// Three seven-bit bytes of the size field give at most 2^21 - 1, so no header within the bound is
// larger than this.
constexpr std::size_t kMostHeaderBytes = 2 << 20;  // the format's own bound

enum Header : std::uint64_t {
    kMain = 1,
    kFile = 2,
    kService = 3,
    kArchiveEncryption = 4,
    kEnd = 5,
};
constexpr std::uint64_t kHasExtra = 0x0001, kHasData = 0x0002, kSkipIfUnknown = 0x0004;
constexpr std::uint64_t kSplitBefore = 0x0008, kSplitAfter = 0x0010;
constexpr std::uint64_t kSolidArchive = 0x0004;
constexpr std::uint64_t kFolder = 0x0001, kHasTime = 0x0002, kHasCrc = 0x0004;
constexpr std::uint64_t kEncryptionRecord = 0x01, kRedirectionRecord = 0x05;
constexpr std::uint64_t kHardLink = 4, kFileCopy = 5;
constexpr std::uint64_t kUnixHost = 1;

// Reads the fields of a header in turn; a field that runs past the end sets `broken`.
class Fields {
  public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}

    // RAR 5's variable-length number: seven bits a byte, the lowest first, the high bit set
    // on every byte but the last.
    std::uint64_t Number() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= bytes_.size()) {
                break;
            }
            const auto byte = static_cast<unsigned char>(bytes_[at_++]);
            // For example, the bytes 0x96 0x01 give 0x16 plus 1 shifted by 7, which is 150.
            value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) {
                return value;
            }
        }
        // Reached when the bytes run out before a byte without its high bit, or after ten bytes
        // that all continue; either way the caller gets 0.
        broken = true;
        return 0;
    }
    std::string_view Bytes(std::uint64_t count) {
        // Comparing against what is left, rather than at_ + count, cannot overflow on a huge
        // count; the reader then sits at the end, so any later number also reads as broken.
        if (count > bytes_.size() - at_) {
            broken = true;
            at_ = bytes_.size();
            return {};
        }
        const std::string_view taken = bytes_.substr(at_, count);
        at_ += count;
        return taken;
    }
    std::size_t Used() const { return at_; }

    bool broken = false;

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// What a file header's extra area says: encryption, and a redirection with its target.
struct Extra {
    bool encrypted = false;
    std::uint64_t redirection = 0;
    std::string target;
};

Extra ReadExtra(std::string_view area) {
    Extra extra;
    Fields records(area);
    // Each record is its size and then that many bytes holding its type and fields; a record that
    // runs past the area sets broken and ends the loop.
    while (records.Used() < area.size() && !records.broken) {
        const std::uint64_t recordSize = records.Number();
        Fields record(records.Bytes(recordSize));
        const std::uint64_t type = record.Number();
        if (type == kEncryptionRecord) {
            extra.encrypted = true;
        } else if (type == kRedirectionRecord) {
            extra.redirection = record.Number();
            record.Number();  // its flags
            extra.target = std::string(record.Bytes(record.Number()));
        }
    }
    return extra;
}

// The member a file header describes; a copy or a hard link names the latest member before
// it with its target's name.
IndexedMember FileMember(Fields& fields, std::uint64_t headerFlags, std::string_view extraArea,
                         const ArchiveIndex& index) {
    IndexedMember member;
    // The place this member takes when pushed, so its bytes are its own unless it turns out to be
    // a copy.
    member.bytesOf = index.members.size();
    const std::uint64_t fileFlags = fields.Number();
    member.size = fields.Number();
    const std::uint64_t attributes = fields.Number();
    fields.Bytes((fileFlags & kHasTime) != 0 ? 4 : 0);
    if ((fileFlags & kHasCrc) != 0) {
        const std::string_view crc = fields.Bytes(4);
        if (crc.size() == 4) {
            member.crc = static_cast<std::uint32_t>(LittleEndian(crc, 0, 4));
        }
    }
    const std::uint64_t compression = fields.Number();
    const std::uint64_t host = fields.Number();
    member.name = Utf8OrCp437(fields.Bytes(fields.Number()));
    // Checked once after all fields, since a broken read returns zero or empty and lets the
    // following reads run on to the end without harm.
    if (fields.broken) {
        member.name.clear();
        member.passedOver = "its header is damaged, passed over";
        return member;
    }
    const Extra extra = ReadExtra(extraArea);
    // 0xF000 holds the Unix file-type bits: 0, or 0x8000 for a regular file, is kept; any other
    // type, such as a link or a device, is not a file.
    const bool unixSpecial =
        host == kUnixHost && (attributes & 0xF000) != 0 && (attributes & 0xF000) != 0x8000;
    const bool copy = extra.redirection == kHardLink || extra.redirection == kFileCopy;
    if ((fileFlags & kFolder) != 0 || unixSpecial || (extra.redirection != 0 && !copy)) {
        member.passedOver = kNotAFile;
    } else if (extra.encrypted) {
        member.passedOver = kEncrypted;
    } else if ((headerFlags & (kSplitBefore | kSplitAfter)) != 0) {
        member.passedOver = kInAnotherVolume;
    } else if ((compression & 0x3F) != 0) {
        // Any value but 0 in the low six bits of the compression information is named RAR 7's
        // method and not decoded.
        member.passedOver = UnreadableMethod("RAR 7's method");
    } else if (copy) {
        member.passedOver = kLinkOutside;
        // Searching backwards takes the latest earlier member with the target's name, and the copy
        // inherits its reason, bytes, size and CRC; with no match it stays a link outside.
        for (std::size_t earlier = index.members.size(); earlier-- > 0;) {
            const IndexedMember& target = index.members[earlier];
            if (target.name == extra.target) {
                member.passedOver = target.passedOver;
                member.bytesOf = target.bytesOf;
                member.size = target.size;
                member.crc = target.crc;
                break;
            }
        }
    }
    return member;
}

}  // namespace

ArchiveIndex WalkRar5Headers(int fd, std::uint64_t size) {
    ArchiveIndex index;
    index.format = ArchiveFormat::Rar5;
    for (std::uint64_t at = kSignatureBytes;;) {
        if (at >= size) {
            index.problem = "cut short";  // no end-of-archive header
            return index;
        }
        // The CRC, then the header's size in at most three bytes (2 MiB).
        const std::string start = ReadAt(fd, at, 7);
        // The size field starts after the four CRC bytes; if fewer than four bytes came back it is
        // empty, which reads as broken.
        Fields sizeField(std::string_view(start).substr(start.size() < 4 ? start.size() : 4));
        const std::uint64_t headerSize = sizeField.Number();
        if (start.size() < 5 || sizeField.broken) {
            index.problem = "cut short";
            return index;
        }
        if (headerSize == 0 || headerSize > kMostHeaderBytes) {
            index.problem = "damaged (a header of no size RAR writes)";
            return index;
        }
        // The CRC covers the size field as well as the header, so both are read together from just
        // after the CRC: a one-byte size field holding 13 gives 14 bytes.
        const std::size_t checked = sizeField.Used() + headerSize;
        const std::string block = ReadAt(fd, at + 4, checked);
        if (block.size() < checked) {
            index.problem = "cut short";
            return index;
        }
        if (Crc32(block) != LittleEndian(start, 0, 4)) {
            index.problem = "damaged (a header does not match its checksum)";
            return index;
        }
        const std::string_view header = std::string_view(block).substr(sizeField.Used());
        Fields fields(header);
        const std::uint64_t type = fields.Number(), flags = fields.Number();
        const std::uint64_t extraSize = (flags & kHasExtra) != 0 ? fields.Number() : 0;
        const std::uint64_t dataSize = (flags & kHasData) != 0 ? fields.Number() : 0;
        // The bound keeps the substr below from starting before the header; the extra area is the
        // header's last extraSize bytes.
        if (fields.broken || extraSize > header.size()) {
            index.problem = "damaged (a header that does not hold its fields)";
            return index;
        }
        const std::string_view extraArea = header.substr(header.size() - extraSize);
        switch (type) {
            case kMain:
                index.solid = (fields.Number() & kSolidArchive) != 0;
                break;
            case kFile:
                index.members.push_back(FileMember(fields, flags, extraArea, index));
                break;
            case kArchiveEncryption:
                index.problem = "its names are encrypted";
                return index;
            case kEnd:
                return index;
            case kService:
                break;
            default:
                // An unknown header type is passed over only when its flags allow it.
                if ((flags & kSkipIfUnknown) == 0) {
                    index.problem = "damaged (a header of no kind RAR writes)";
                    return index;
                }
        }
        // Moves past the CRC, the size field and the header: with the example above, 4 + 14 = 18
        // bytes.
        at += 4 + checked;
        // std::min keeps the subtraction from wrapping should `at` pass size.
        if (dataSize > size - std::min(at, size)) {
            index.problem = "cut short";
            return index;
        }
        at += dataSize;
    }
}

}  // namespace pelmora
