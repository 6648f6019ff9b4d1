#include "soundtrack/ArchiveReader.h"

#include "soundtrack/ArchiveModule.h"
#include "soundtrack/ArchiveNames.h"

namespace pelmora {
namespace {

// The library that reads the format first, and the one asked when it fails.
ArchiveLibrary FirstLibrary(ArchiveFormat format) {
    return format == ArchiveFormat::Rar4 ? ArchiveLibrary::UnarrRar : ArchiveLibrary::Libarchive;
}

std::optional<ArchiveLibrary> OtherLibrary(ArchiveFormat format) {
    switch (format) {
        case ArchiveFormat::Rar4:
            return ArchiveLibrary::Libarchive;
        case ArchiveFormat::Zip:
            return ArchiveLibrary::UnarrZip;
        default:
            return std::nullopt;
    }
}

// Whether the library's entry is the index's member: the same header in a RAR 4 archive,
// the same name elsewhere. A library that lists an archive otherwise than its headers say
// reads none of it.
bool SameMember(const ArchiveFormat format, const ArchiveMember& entry,
                const IndexedMember& member) {
    return format == ArchiveFormat::Rar4 ? entry.offset == member.offset
                                         : Utf8OrCp437(entry.name) == member.name;
}

}  // namespace

ArchiveReader::ArchiveReader(std::string path, const ArchiveIndex& index)
    : path_(std::move(path)), index_(index), counted_(index.members.size(), false) {}

ArchiveReader::~ArchiveReader() = default;

MemberBytes ArchiveReader::Read(std::size_t member, std::size_t most, const ReadingBounds& bounds) {
    MemberBytes read;
    if (member >= index_.members.size()) {
        read.problem = kNoLongerThere;
        return read;
    }
    const IndexedMember& asked = index_.members[member];
    const std::size_t holder = asked.bytesOf;
    if (!asked.passedOver.empty() || !index_.members[holder].passedOver.empty()) {
        read.problem =
            asked.passedOver.empty() ? index_.members[holder].passedOver : asked.passedOver;
        return read;
    }
    if (read.problem = bounds.limits.BeforeMember(); !read.problem.empty()) {
        return read;
    }
    if (!ReachHeader(holder, bounds, read)) {
        return read;
    }
    read = Decode(*decoder_, holder, most, bounds);
    if (!read.bytes) {
        decoder_.reset();  // the stream is no longer where a next member starts
        if (!read.stopped) {
            if (MemberBytes other = ReadWithTheOtherLibrary(holder, most, bounds); other.bytes) {
                return other;
            }
        }
    }
    return read;
}

bool ArchiveReader::Reopen(std::string& problem) {
    decoder_ = OpenArchiveDecoder(path_, FirstLibrary(index_.format), problem);
    next_ = 0;
    return decoder_ != nullptr;
}

// Leaves the decoder with the member's header read: straight there where the library can,
// else on from where it is, or from the start for a member already passed. In a solid
// archive the members passed on the way are read through.
bool ArchiveReader::ReachHeader(std::size_t member, const ReadingBounds& bounds,
                                MemberBytes& failed) {
    if (!decoder_ && !Reopen(failed.problem)) {
        return false;
    }
    if (index_.format == ArchiveFormat::Rar4 && !index_.solid) {
        if (decoder_->JumpTo(index_.members[member].offset)) {
            next_ = member + 1;
            return true;
        }
        failed.problem = "its header cannot be reached";
        decoder_.reset();
        return false;
    }
    if (member < next_ && !Reopen(failed.problem)) {
        return false;
    }
    while (next_ <= member) {
        ArchiveMember entry;
        if (!decoder_->Next(entry, failed.problem)) {
            if (failed.problem.empty()) {
                failed.problem = kNoLongerThere;
            }
            decoder_.reset();
            return false;
        }
        // libunarr lists no folders: its entries are found by their headers' places.
        if (index_.format == ArchiveFormat::Rar4) {
            while (next_ <= member && index_.members[next_].offset < entry.offset) {
                ++next_;
            }
        }
        if (next_ > member || !SameMember(index_.format, entry, index_.members[next_])) {
            failed.problem = "its library reads the archive otherwise than its headers say";
            decoder_.reset();
            return false;
        }
        if (next_ < member && index_.solid && index_.members[next_].passedOver.empty()) {
            MemberBytes through = Decode(*decoder_, next_, 0, bounds);
            if (!through.problem.empty() || through.stopped) {
                failed = std::move(through);
                decoder_.reset();
                return false;
            }
        }
        ++next_;
    }
    return true;
}

// The member's bytes from the decoder, up to `most`; with `most` 0, read through to its end
// and dropped. Bytes this reader decodes a second time do not count in all again.
MemberBytes ArchiveReader::Decode(ArchiveDecoder& decoder, std::size_t member, std::size_t most,
                                  const ReadingBounds& bounds) {
    MemberBytes read;
    std::string bytes;
    std::uint64_t decoded = 0;
    const bool passing = most == 0, again = counted_[member];
    const std::string failure = decoder.ReadData([&](std::string_view chunk) {
        if (bounds.Stopped()) {
            read.stopped = true;
            return false;
        }
        read.problem = passing ? std::string() : ArchiveLimits::ForMember(decoded, chunk.size());
        if (read.problem.empty() && !again) {
            read.problem = bounds.limits.CountInAll(chunk.size());
        }
        if (!read.problem.empty()) {
            return false;
        }
        decoded += chunk.size();
        if (!passing) {
            bytes.append(chunk.substr(0, std::min(chunk.size(), most - bytes.size())));
        }
        // A solid stream is read to the member's end, so that the next member starts there.
        return passing || index_.solid || bytes.size() < most;
    });
    counted_[member] = true;
    if (read.problem.empty() && !read.stopped) {
        read.problem = failure;
    }
    // Whatever library decoded them, the bytes of a whole member must be the member's.
    const std::optional<std::uint32_t> crc = index_.members[member].crc;
    if (read.problem.empty() && !read.stopped && !passing && bytes.size() == decoded && crc &&
        Crc32(bytes) != *crc) {
        read.problem = "its data is damaged (it does not match its checksum)";
    }
    if (read.problem.empty() && !read.stopped && !passing) {
        read.bytes = std::move(bytes);
    }
    return read;
}

// The member through the other library for the format, opened for it alone: an entry at the
// member's place (libarchive's RAR 4), or of its name (libunarr's zip).
MemberBytes ArchiveReader::ReadWithTheOtherLibrary(std::size_t member, std::size_t most,
                                                   const ReadingBounds& bounds) {
    MemberBytes read;
    const std::optional<ArchiveLibrary> library = OtherLibrary(index_.format);
    std::unique_ptr<ArchiveDecoder> other =
        library ? OpenArchiveDecoder(path_, *library, read.problem) : nullptr;
    if (!other) {
        return read;
    }
    std::size_t sameName = 0;
    for (std::size_t at = 0; at < member; ++at) {
        sameName += index_.members[at].name == index_.members[member].name ? 1 : 0;
    }
    ArchiveMember entry;
    for (std::size_t at = 0; other->Next(entry, read.problem); ++at) {
        const bool found =
            *library == ArchiveLibrary::Libarchive
                ? at == member
                : Utf8OrCp437(entry.name) == index_.members[member].name && sameName-- == 0;
        if (found) {
            return Decode(*other, member, most, bounds);
        }
    }
    return read;
}

}  // namespace pelmora
