/*
 * Turns the run's bounds into reasons for passing members over. The static checks weigh a declared
 * size, a count of songs, or one member's running total, while an instance keeps the bytes decoded
 * in all across members.
 */
#include "soundtrack/ArchiveLimits.h"

namespace pelmora {
namespace {

std::string Mebibytes(std::uint64_t bytes) {
    // Shifting by 20 truncates to whole MiB: 16 << 20 gives "16 MiB".
    return std::to_string(bytes >> 20) + " MiB";
}

std::string TooLarge() {
    return "larger than " + Mebibytes(kMostMemberBytes) + ", passed over";
}

std::string ExtractionStopped() {
    return "passed over: extraction stopped at " + Mebibytes(kMostExtractedBytes) + " in all";
}

}  // namespace

std::string ArchiveLimits::ForDeclaredSize(std::uint64_t size) {
    return size > kMostMemberBytes ? TooLarge() : std::string();
}

std::string ArchiveLimits::ForSongCount(std::size_t songs) {
    // The test is >=, so once 10000 songs are listed the next one is refused and no more than
    // 10000 are kept.
    return songs >= kMostArchivedSongs ? "more than " + std::to_string(kMostArchivedSongs) +
                                             " songs in all; the rest are passed over"
                                       : std::string();
}

std::string ArchiveLimits::BeforeMember() const {
    return extracted_ >= kMostExtractedBytes ? ExtractionStopped() : std::string();
}

std::string ArchiveLimits::ForMember(std::uint64_t member, std::size_t chunk) {
    return member + chunk > kMostMemberBytes ? TooLarge() : std::string();
}

std::string ArchiveLimits::CountInAll(std::size_t chunk) {
    // Going over pins the total at the bound and leaves the chunk uncounted, so BeforeMember
    // refuses every later member. With 250 MiB counted, an 8 MiB chunk makes 258 > 256 and reading
    // stops.
    if (extracted_ + chunk > kMostExtractedBytes) {
        extracted_ = kMostExtractedBytes;
        return ExtractionStopped();
    }
    extracted_ += chunk;
    return {};
}

}  // namespace pelmora
