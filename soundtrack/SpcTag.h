// An SPC file's tag: the song's title, game and artist, and how long it plays, from the ID666
// tag in its header and the extended tag (xid6) after its sound memory.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// Where the tag lies in an SPC file: the header's first 256 bytes, and the extended chunk.
inline constexpr std::size_t kSpcHeaderBytes = 0x100;
inline constexpr std::size_t kExtendedTagOffset = 0x10200;
// The most of an extended chunk that is read; real ones are a few hundred bytes.
inline constexpr std::size_t kMostExtendedTagBytes = 64 * 1024;
// The most of a song's bytes that its tag needs: the header, and the extended chunk with its
// own header.
inline constexpr std::size_t kMostTagFileBytes = kExtendedTagOffset + 8 + kMostExtendedTagBytes;

struct SpcTag {
    // UTF-8, whatever the file held; control characters shown as blanks, and trailing NULs
    // and blanks dropped. Empty where the tag has none.
    std::string title, game, artist;
    // The tagged length and fade, rounded up to whole seconds; nothing without a length.
    std::optional<int> playSeconds;
    // What the set says of itself, where the tag has it: who dumped the song (ID666, or the
    // extended tag's longer name), and from the extended tag the original soundtrack's
    // title, its publisher and the year of its copyright.
    std::string dumper = {}, soundtrackTitle = {}, publisher = {};
    std::optional<int> year = {};

    friend bool operator==(const SpcTag&, const SpcTag&) = default;
};

// The tag of an SPC file, from its first bytes (at most kSpcHeaderBytes are looked at) and
// its extended chunk (what stands at kExtendedTagOffset, or nothing). Nothing for a file that
// is no SPC file or has no tag: a short file, junk, a ZSNES savestate. Never reads beyond
// what it is given, whatever sizes the bytes declare.
std::optional<SpcTag> ParseSpcTag(std::string_view header, std::string_view extended);

// The tag of an SPC file whose bytes are all at hand.
std::optional<SpcTag> ParseSpcFile(std::string_view file);

// The tag of the SPC file at this path, reading the header and the extended chunk only.
std::optional<SpcTag> ReadSpcTag(const std::string& path);

}  // namespace pelmora
