// The bounds that no archive, however made, can pass, and the words that tell them: an SPC
// file is 66 KiB and a savestate a few hundred, so a member larger than kMostMemberBytes is no
// song; a run extracts no more than kMostExtractedBytes in all and no more than
// kMostArchivedSongs songs of archives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pelmora {

inline constexpr std::uint64_t kMostMemberBytes = 16u << 20;
inline constexpr std::uint64_t kMostExtractedBytes = 256u << 20;
inline constexpr std::size_t kMostArchivedSongs = 10000;

// What a run reads out of archives, counted against the bounds as the bytes come, whatever
// the archives declare.
class ArchiveLimits {
  public:
    // Why a member that declares this size is passed over, or "".
    static std::string ForDeclaredSize(std::uint64_t size);
    // Why the songs of archives stop after this many, or "".
    static std::string ForSongCount(std::size_t songs);

    // Why a member of which `member` bytes came before cannot take `chunk` more, or "".
    static std::string ForMember(std::uint64_t member, std::size_t chunk);

    // Why no member can be read any more, or "".
    std::string BeforeMember() const;
    // Counts `chunk` more bytes decoded in all: why the reading stops there, or "" when they
    // are within the bound.
    std::string CountInAll(std::size_t chunk);

  private:
    std::uint64_t extracted_ = 0;
};

}  // namespace pelmora
