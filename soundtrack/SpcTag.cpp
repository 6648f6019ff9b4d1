#include "soundtrack/SpcTag.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "core/Descriptors.h"
#include "core/Text.h"

namespace pelmora {
namespace {

constexpr std::string_view kSignature = "SNES-SPC700 Sound File Data v0.30";
constexpr std::size_t kTagFlag = 0x23;
constexpr unsigned char kHasTag = 26;
constexpr std::size_t kTitle = 0x2E, kGame = 0x4E, kTextField = 32;
constexpr std::size_t kDumperField = 0x6E, kDumperBytes = 16;
constexpr std::size_t kLength = 0xA9, kFade = 0xAC;
constexpr std::size_t kTextArtist = 0xB1, kBinaryArtist = 0xB0;
constexpr std::size_t kTagEnd = kTextArtist + kTextField;

// The extended tag's items that matter here, and its time unit.
enum ExtendedItem : unsigned char {
    kSong = 0x01,
    kGameName = 0x02,
    kArtist = 0x03,
    kDumper = 0x04,
    kSoundtrackTitle = 0x10,
    kPublisher = 0x13,
    kCopyrightYear = 0x14,
    kIntro = 0x30,
    kLoop = 0x31,
    kEnd = 0x32,
    kFadeTicks = 0x33,
    kLoopCount = 0x35,
};
constexpr std::int64_t kTicksPerSecond = 64000;
// The ranges the extended tag gives its times: a time outside its range is junk, and is
// left out as if the item were not there (an intro of 0xFFFFFFFF ticks).
constexpr std::int64_t kMostLengthTicks = 383999999, kMostFadeTicks = 63999999;

// Takes the time when it is within its range; whether it was.
bool WithinItsRange(std::int64_t ticks, std::int64_t most, std::int64_t& time) {
    if (ticks < -most || ticks > most) {
        return false;
    }
    time = ticks;
    return true;
}

unsigned char Byte(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// The longest a tagged length may be: a length beyond it is no length but junk in the tag,
// and the song plays as an untagged one.
constexpr std::int64_t kMostTaggedSeconds = 24 * 60 * 60;

// Whether the field holds ASCII digits padded with NULs, as the text form writes numbers.
bool IsTextNumber(std::string_view field) {
    const std::string_view digits = field.substr(0, field.find('\0'));
    return std::all_of(digits.begin(), digits.end(), IsDigit) &&
           field.find_first_not_of('\0', digits.size()) == std::string_view::npos;
}

// Whether every byte is printable ASCII or a NUL, as a text field is and a binary number
// rarely is (its bytes are mostly controls, high bytes and NULs).
bool IsPrintableAscii(std::string_view field) {
    return std::all_of(field.begin(), field.end(), [](char c) {
        return c == '\0' || (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F &&
                             static_cast<unsigned char>(c) < 0x80);
    });
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The ID666 flag says only whether there is a tag, not which of its two forms holds it, so
// the form is told by content, as established readers do. In the text form the length and
// fade (0xA9 to 0xB0) are ASCII digits padded with NULs, and the artist begins at 0xB1; in
// the binary form they are little-endian numbers (0xA9 to 0xAF), whose bytes are rarely all
// printable, and the artist begins at 0xB0, mostly with a letter. So: digits are the text
// form, unless they are all NULs and a letter at 0xB0 shows the binary form's artist; other
// printable text in those fields is the text form too, a length that a tagger filled with
// something else ("abc", "-5"), unless a letter at 0xB0 shows the binary artist; anything
// else is the binary form.
bool IsBinaryForm(std::string_view header) {
    const std::string_view length = header.substr(kLength, 3), fade = header.substr(kFade, 5);
    const bool binaryArtist = IsLetter(header[kBinaryArtist]);
    if (IsTextNumber(length) && IsTextNumber(fade)) {
        const bool zero = length.find_first_not_of('\0') == std::string_view::npos &&
                          fade.find_first_not_of('\0') == std::string_view::npos;
        return zero && binaryArtist;
    }
    return !IsPrintableAscii(header.substr(kLength, kBinaryArtist - kLength)) || binaryArtist;
}

// A tag text as UTF-8: as it is when it is UTF-8, else read as Latin-1. It ends at its first
// NUL, loses its trailing blanks, and shows controls (C0, DEL, C1) and the bidirectional
// controls as blanks, so that no tag can move a terminal's cursor, split a tab-separated
// line or turn it around.
std::string TagText(std::string_view field) {
    field = field.substr(0, field.find('\0'));
    std::string text;
    if (IsUtf8(field)) {
        text.assign(field);
    } else {
        for (const char c : field) {
            text += Utf8(static_cast<unsigned char>(c));
        }
    }
    const std::string shown = ShownName(text, ' ');
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

// A text-form number: ASCII digits up to the first NUL; 0 for none or for anything else.
std::int64_t TextNumber(std::string_view field) {
    if (!IsTextNumber(field)) {
        return 0;
    }
    std::int64_t value = 0;
    for (const char c : field.substr(0, field.find('\0'))) {
        value = value * 10 + (c - '0');
    }
    return value;
}

// A length and fade in `perSecond` units as whole seconds, rounded up: nothing for none, and
// nothing for more than kMostTaggedSeconds, which is no length a song has.
std::optional<int> WholeSeconds(std::int64_t length, std::int64_t fade, std::int64_t perSecond) {
    const std::int64_t amount = length + std::max<std::int64_t>(fade, 0);
    if (length <= 0 || amount > kMostTaggedSeconds * perSecond) {
        return std::nullopt;
    }
    return static_cast<int>((amount + perSecond - 1) / perSecond);
}

// The play time of an ID666 tag: its length in seconds, then its fade in milliseconds.
std::optional<int> Id666PlaySeconds(std::string_view header, bool binary) {
    const std::int64_t seconds = binary
                                     ? static_cast<std::int64_t>(LittleEndian(header, kLength, 3))
                                     : TextNumber(header.substr(kLength, 3));
    const std::int64_t fadeMs = binary ? static_cast<std::int64_t>(LittleEndian(header, kFade, 4))
                                       : TextNumber(header.substr(kFade, 5));
    return WholeSeconds(seconds * 1000, fadeMs, 1000);
}

// Reads the extended chunk's items into the tag: its texts replace ID666's, which are cut at
// 32 bytes, and a length of its own (intro, loop and end, with its fade) replaces ID666's. Sizes
// that reach beyond the bytes given end the reading.
void ApplyExtendedTag(std::string_view chunk, SpcTag& tag) {
    if (chunk.size() < 8 || chunk.substr(0, 4) != "xid6") {
        return;
    }
    const std::string_view items =
        chunk.substr(8, std::min<std::size_t>(LittleEndian(chunk, 4, 4), chunk.size() - 8));
    std::int64_t intro = 0, loop = 0, end = 0, fade = 0, loops = 1;
    bool timed = false;
    for (std::size_t at = 0; at + 4 <= items.size();) {
        const unsigned char id = Byte(items, at), type = Byte(items, at + 1);
        const auto size = static_cast<std::uint32_t>(LittleEndian(items, at + 2, 2));
        const std::size_t dataSize = type == 0 ? 0 : size;
        if (at + 4 + dataSize > items.size()) {
            break;
        }
        const std::string_view data = items.substr(at + 4, dataSize);
        // Times are unsigned 32-bit ticks, but the end, which may shorten the loop.
        const auto ticks = [&](bool isSigned) -> std::int64_t {
            if (data.size() != 4) {
                return 0;
            }
            const auto value = static_cast<std::uint32_t>(LittleEndian(data, 0, 4));
            return isSigned ? static_cast<std::int32_t>(value) : static_cast<std::int64_t>(value);
        };
        switch (id) {
            case kSong:
                tag.title = TagText(data);
                break;
            case kGameName:
                tag.game = TagText(data);
                break;
            case kArtist:
                tag.artist = TagText(data);
                break;
            case kDumper:
                tag.dumper = TagText(data);
                break;
            case kSoundtrackTitle:
                tag.soundtrackTitle = TagText(data);
                break;
            case kPublisher:
                tag.publisher = TagText(data);
                break;
            case kCopyrightYear:
                tag.year = size > 0 ? std::optional<int>(static_cast<int>(size)) : std::nullopt;
                break;
            case kIntro:
                timed = WithinItsRange(ticks(false), kMostLengthTicks, intro) || timed;
                break;
            case kLoop:
                timed = WithinItsRange(ticks(false), kMostLengthTicks, loop) || timed;
                break;
            case kEnd:
                timed = WithinItsRange(ticks(true), kMostLengthTicks, end) || timed;
                break;
            case kFadeTicks:
                WithinItsRange(ticks(false), kMostFadeTicks, fade);
                break;
            case kLoopCount:
                loops = size & 0xFF;
                break;
            default:
                break;
        }
        at += 4 + ((dataSize + 3) & ~std::size_t{3});
    }
    // Only a length of its own replaces ID666's: a fade alone does not, nor a length that is
    // junk (an intro of 0xFFFFFFFF ticks).
    if (timed) {
        if (const std::optional<int> seconds =
                WholeSeconds(intro + loop * loops + end, fade, kTicksPerSecond)) {
            tag.playSeconds = seconds;
        }
    }
}

}  // namespace

std::optional<SpcTag> ParseSpcTag(std::string_view header, std::string_view extended) {
    if (header.size() < kTagEnd || header.substr(0, kSignature.size()) != kSignature ||
        Byte(header, 0x21) != 26 || Byte(header, 0x22) != 26 || Byte(header, kTagFlag) != kHasTag) {
        return std::nullopt;
    }
    const bool binary = IsBinaryForm(header);
    SpcTag tag{TagText(header.substr(kTitle, kTextField)),
               TagText(header.substr(kGame, kTextField)),
               TagText(header.substr(binary ? kBinaryArtist : kTextArtist, kTextField)),
               Id666PlaySeconds(header, binary)};
    tag.dumper = TagText(header.substr(kDumperField, kDumperBytes));
    ApplyExtendedTag(extended, tag);
    return tag;
}

std::optional<SpcTag> ParseSpcFile(std::string_view file) {
    return ParseSpcTag(file.substr(0, kSpcHeaderBytes),
                       file.size() > kExtendedTagOffset
                           ? file.substr(kExtendedTagOffset, 8 + kMostExtendedTagBytes)
                           : std::string_view());
}

std::optional<SpcTag> ReadSpcTag(const std::string& path) {
    const FileDescriptor fd = OpenToRead(path);
    struct stat status {};
    if (!fd || ::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    const std::string header = ReadAt(fd.get(), 0, kSpcHeaderBytes);
    const auto size = static_cast<std::size_t>(status.st_size);
    const std::string extended =
        size > kExtendedTagOffset
            ? ReadAt(fd.get(), kExtendedTagOffset,
                     std::min(size - kExtendedTagOffset, 8 + kMostExtendedTagBytes))
            : std::string();
    return ParseSpcTag(header, extended);
}

}  // namespace pelmora
