#include "soundtrack/SpcTag.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/Descriptors.h"
#include "core/Text.h"

namespace pelmora {
namespace {

constexpr std::string_view kSignature = "SNES-SPC700 Sound File Data v0.30";
constexpr std::size_t kTagFlag = 0x23;
constexpr unsigned char kHasTag = 26;
constexpr std::size_t kTitle = 0x2E, kGame = 0x4E, kTextField = 32;
constexpr std::size_t kLength = 0xA9, kFade = 0xAC;
constexpr std::size_t kTextArtist = 0xB1, kBinaryArtist = 0xB0;
constexpr std::size_t kTagEnd = kTextArtist + kTextField;

// The extended tag's items that matter here, and its time unit.
enum ExtendedItem : unsigned char {
    kSong = 0x01,
    kGameName = 0x02,
    kArtist = 0x03,
    kIntro = 0x30,
    kLoop = 0x31,
    kEnd = 0x32,
    kFadeTicks = 0x33,
    kLoopCount = 0x35,
};
constexpr std::int64_t kTicksPerSecond = 64000;

unsigned char Byte(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

// The ID666 flag says only whether there is a tag, not which of its two forms holds it, so
// the form is told by content, as established readers do. In the text form the length and
// fade (0xA9 to 0xAF) are ASCII digits padded with NULs, and 0xB0 is the fade's last digit
// or a NUL; in the binary form they are little-endian numbers, whose bytes are rarely all
// digits (a control byte 0x01-0x1F is common), and the artist begins at 0xB0, mostly with a
// letter. A tag whose length fields are all zero reads the same in both forms but for the
// artist's place, which the letter at 0xB0 tells.
bool IsBinaryForm(std::string_view header) {
    for (std::size_t at = kLength; at < kBinaryArtist; ++at) {
        if (header[at] != '\0' && !IsDigit(header[at])) {
            return true;
        }
    }
    const unsigned char artistStart = Byte(header, kBinaryArtist);
    return (artistStart >= 'A' && artistStart <= 'Z') || (artistStart >= 'a' && artistStart <= 'z');
}

// The length of a valid UTF-8 sequence starting at `at`, or 0.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    const unsigned char lead = Byte(text, at);
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = Byte(text, at + i);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        point = (point << 6) | (next & 0x3F);
    }
    const std::uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    const bool surrogate = point >= 0xD800 && point <= 0xDFFF;
    return point >= least && point <= 0x10FFFF && !surrogate ? length : 0;
}

bool IsUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = Utf8SequenceAt(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

// A tag text as UTF-8: as it is when it is UTF-8, else read as Latin-1. It ends at its first
// NUL, loses its trailing blanks, and shows control characters (C0, DEL, C1) as blanks, so
// that no tag can move a terminal's cursor or split a tab-separated line.
std::string TagText(std::string_view field) {
    field = field.substr(0, field.find('\0'));
    std::string text;
    if (IsUtf8(field)) {
        text.assign(field);
    } else {
        for (const char c : field) {
            const auto latin1 = static_cast<unsigned char>(c);
            if (latin1 < 0x80) {
                text += c;
            } else {
                text += static_cast<char>(0xC0 | (latin1 >> 6));
                text += static_cast<char>(0x80 | (latin1 & 0x3F));
            }
        }
    }
    std::string shown;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char c = Byte(text, at);
        const bool c1 = c == 0xC2 && at + 1 < text.size() && Byte(text, at + 1) < 0xA0;
        if (c < 0x20 || c == 0x7F || c1) {
            shown += ' ';
            at += c1 ? 1 : 0;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown.substr(0, shown.find_last_not_of(' ') + 1);
}

// ASCII digits up to the first NUL; 0 for none or for anything else.
std::int64_t TextNumber(std::string_view field) {
    std::int64_t value = 0;
    for (const char c : field.substr(0, field.find('\0'))) {
        if (!IsDigit(c)) {
            return 0;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<int> WholeSeconds(std::int64_t amount, std::int64_t perSecond) {
    if (amount <= 0) {
        return std::nullopt;
    }
    return static_cast<int>(std::min<std::int64_t>((amount + perSecond - 1) / perSecond, INT_MAX));
}

// The play time of an ID666 tag: its length in seconds, then its fade in milliseconds.
std::optional<int> Id666PlaySeconds(std::string_view header, bool binary) {
    const std::int64_t seconds = binary
                                     ? static_cast<std::int64_t>(LittleEndian(header, kLength, 3))
                                     : TextNumber(header.substr(kLength, 3));
    const std::int64_t fadeMs = binary ? static_cast<std::int64_t>(LittleEndian(header, kFade, 4))
                                       : TextNumber(header.substr(kFade, 5));
    return seconds == 0 ? std::nullopt : WholeSeconds(seconds * 1000 + fadeMs, 1000);
}

// Reads the extended chunk's items into the tag: its texts replace ID666's, which are cut at
// 32 bytes, and any of its times replaces ID666's length. Sizes that reach beyond the bytes
// given end the reading.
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
        const auto integer = [&]() -> std::int64_t {
            return data.size() == 4 ? static_cast<std::int32_t>(LittleEndian(data, 0, 4)) : 0;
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
            case kIntro:
                intro = integer(), timed = true;
                break;
            case kLoop:
                loop = integer(), timed = true;
                break;
            case kEnd:
                end = integer(), timed = true;
                break;
            case kFadeTicks:
                fade = integer(), timed = true;
                break;
            case kLoopCount:
                loops = size & 0xFF;
                break;
            default:
                break;
        }
        at += 4 + ((dataSize + 3) & ~std::size_t{3});
    }
    if (timed) {
        const std::int64_t length = std::max<std::int64_t>(intro + loop * loops + end, 0);
        tag.playSeconds =
            length == 0 ? std::nullopt
                        : WholeSeconds(length + std::max<std::int64_t>(fade, 0), kTicksPerSecond);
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
