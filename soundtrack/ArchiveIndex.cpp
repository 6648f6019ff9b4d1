/*
 * Lists an archive's members without decoding any of them. The first bytes of the open file choose
 * the format: RAR 4 and RAR 5 headers are walked by the loader's own readers, while zip and 7z are
 * listed through the libarchive module. Zip and 7z are then checked for the end that a whole
 * archive carries, since a listing can stop early without saying so. In a zip or 7z listing, a
 * member is passed over, with its reason, when its name cannot be read, it is not a regular file,
 * or it is encrypted. WhyNotHeld later compares a remembered place and name against a fresh index.
 */
#include "soundtrack/ArchiveIndex.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/Descriptors.h"
#include "soundtrack/ArchiveModule.h"
#include "soundtrack/ArchiveNames.h"
#include "soundtrack/Rar4Headers.h"
#include "soundtrack/Rar5Headers.h"

namespace pelmora {
namespace {

constexpr std::string_view kRar4Signature{"Rar!\x1a\x07\x00", 7};
constexpr std::string_view kRar5Signature{"Rar!\x1a\x07\x01\x00", 8};
constexpr std::string_view k7zSignature{"7z\xBC\xAF\x27\x1C", 6};
constexpr std::string_view kZipSignature{"PK\x03\x04", 4};
constexpr std::string_view kZipEndSignature{"PK\x05\x06", 4};

// Whether a zip archive still holds its end: the central directory's end record, within the
// last 64 KiB and 22 bytes, where its comment may push it.
bool ZipHasItsEnd(int fd, std::uint64_t size) {
    // The end record is 22 bytes, and its comment can add at most 0xFFFF more, so the record
    // starts no further than this from the end. For a file of 1,000,000 bytes the search starts at
    // 934,443; a smaller file is searched whole.
    constexpr std::uint64_t kSearched = 22 + 0xFFFF;
    const std::uint64_t from = size > kSearched ? size - kSearched : 0;
    // rfind takes the last match, the one nearest the end.
    return ReadAt(fd, from, static_cast<std::size_t>(size - from)).rfind(kZipEndSignature) !=
           std::string::npos;
}

// Whether a 7z archive still holds its end: the header that its start header points at.
bool SevenZipHasItsEnd(int fd, std::uint64_t size) {
    const std::string start = ReadAt(fd, 0, 32);
    // A file too short for the 32-byte start header cannot point at any header.
    if (start.size() < 32) {
        return false;
    }
    const std::uint64_t offset = LittleEndian(start, 12, 8), length = LittleEndian(start, 20, 8);
    // The header's offset counts from the end of the 32-byte start header. Testing offset against
    // size first keeps 32 + offset from wrapping around, and the last test subtracts rather than
    // adds for the same reason. With size 1000, offset 900 and length 60: 932 <= 1000 and 60 <=
    // 68, so the archive is whole.
    return offset <= size && 32 + offset <= size && length <= size - 32 - offset;
}

// A zip or 7z archive as libarchive lists it: the names UTF-8, else read as code page 437.
ArchiveIndex ListWithLibarchive(const std::string& path, ArchiveFormat format) {
    ArchiveIndex index;
    index.format = format;
    index.solid = format == ArchiveFormat::SevenZip;  // 7z's blocks are mostly solid
    const std::unique_ptr<ArchiveDecoder> decoder =
        OpenArchiveDecoder(path, ArchiveLibrary::Libarchive, index.problem);
    if (!decoder) {
        return index;
    }
    ArchiveMember member;
    // Next sets index.problem when the listing fails, so a partial list keeps the members read so
    // far along with why it ended.
    while (decoder->Next(member, index.problem)) {
        IndexedMember& listed = index.members.emplace_back();
        listed.name = Utf8OrCp437(member.name);
        listed.size = member.size;
        // In a zip or 7z listing each member holds its own bytes, so bytesOf is its own place in
        // the list.
        listed.bytesOf = index.members.size() - 1;
        // The raw name is tested before conversion. The checks run in order: an unreadable name
        // outranks not being a file, and that outranks encryption.
        if (member.name.empty()) {
            listed.passedOver = "its name cannot be read, passed over";
        } else if (!member.regular) {
            listed.passedOver = kNotAFile;
        } else if (member.encrypted) {
            listed.passedOver = kEncrypted;
        }
    }
    return index;
}

}  // namespace

ArchiveFormat FormatOf(int fd) {
    // Eight bytes cover the longest signature; a file shorter than a signature matches none of
    // them and comes out as None.
    const std::string first = ReadAt(fd, 0, 8);
    if (first.starts_with(kRar4Signature)) {
        return ArchiveFormat::Rar4;
    }
    if (first.starts_with(kRar5Signature)) {
        return ArchiveFormat::Rar5;
    }
    if (first.starts_with(k7zSignature)) {
        return ArchiveFormat::SevenZip;
    }
    // A zip that starts with its end record, as one with no members does, is also taken as zip.
    if (first.starts_with(kZipSignature) || first.starts_with(kZipEndSignature)) {
        return ArchiveFormat::Zip;
    }
    return ArchiveFormat::None;
}

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
    // The table is built once, at the first call; each entry is its byte put through eight rounds
    // of the reflected shift-and-xor.
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t byte = 0; byte < 256; ++byte) {
            std::uint32_t value = byte;
            for (int bit = 0; bit < 8; ++bit) {
                value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1u)));
            }
            entries[byte] = value;
        }
        return entries;
    }();
    // Inverting on the way in and out lets a caller go on from an earlier result: Crc32(b,
    // Crc32(a)) equals the CRC of a followed by b, and the default 0 starts afresh.
    crc = ~crc;
    for (const char c : bytes) {
        crc = table[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

std::string UnreadableMethod(const std::string& method) {
    return "compressed with " + method + ", which the loader cannot read, passed over";
}

ArchiveIndex IndexArchive(const std::string& path) {
    ArchiveIndex index;
    const FileDescriptor fd = OpenToRead(path);
    struct stat status {};
    // A failed open or fstat leaves an index with no members and only the system's reason in
    // problem.
    if (!fd || ::fstat(fd.get(), &status) != 0) {
        index.problem = std::strerror(errno);
        return index;
    }
    const auto size = static_cast<std::uint64_t>(status.st_size);
    switch (const ArchiveFormat format = FormatOf(fd.get())) {
        case ArchiveFormat::None:
            index.problem = "not a RAR, 7z or zip archive";
            return index;
        case ArchiveFormat::Rar4:
            // RAR archives are indexed wholly by the header walkers, problem included.
            return WalkRar4Headers(fd.get(), size);
        case ArchiveFormat::Rar5:
            return WalkRar5Headers(fd.get(), size);
        case ArchiveFormat::Zip:
        case ArchiveFormat::SevenZip: {
            index = ListWithLibarchive(path, format);
            const bool whole = format == ArchiveFormat::Zip ? ZipHasItsEnd(fd.get(), size)
                                                            : SevenZipHasItsEnd(fd.get(), size);
            // "cut short" replaces whatever problem the listing set, but the members listed are
            // kept.
            if (!whole) {
                index.problem = "cut short";
            }
            return index;
        }
    }
    // Reached only for a value outside the enumerators, with the index empty.
    return index;
}

std::string WhyNotHeld(const ArchiveIndex& index, std::size_t entry, const std::string& name) {
    // A member counts as held only while the same place carries the same name. If an archive
    // rewritten to 3 members is asked for place 4, this test fails, and with no listing problem
    // the reason is kNoLongerThere.
    if (entry < index.members.size() && index.members[entry].name == name) {
        return {};
    }
    return index.problem.empty() ? kNoLongerThere : index.problem;
}

}  // namespace pelmora
