/*
 * Converts member names to UTF-8 from the forms archives store them in. Bytes that are not valid
 * UTF-8 are read as code page 437, through a 128-entry table for the upper half. RAR 1.5 to 4
 * names can also carry RAR's compact UTF-16 encoding, which is decoded into UTF-16 units and then
 * joined into UTF-8, with bad surrogates and NULs replaced. Rar4Name chooses among these and turns
 * backslash separators into slashes.
 */
#include "soundtrack/ArchiveNames.h"

#include <algorithm>
#include <vector>

#include "core/Text.h"

namespace pelmora {
namespace {

// Code page 437's upper half, 0x80 to 0xFF, as code points.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// RAR's compact encoding of a name in UTF-16, against the name in the archive's code page:
// a high byte shared by many characters, then runs of two-bit commands, each taking a
// character as one byte, one byte under the high byte, two bytes, or a run copied from the
// code-page name (with a correction added to each byte under the high byte).
std::vector<char16_t> DecodeRarUnicode(std::string_view name, std::string_view encoded) {
    std::vector<char16_t> units;
    // Bytes are read as unsigned so values above 0x7F are not sign-extended.
    const auto at = [&encoded](std::size_t i) { return static_cast<unsigned char>(encoded[i]); };
    std::size_t position = 0;
    if (encoded.empty()) {
        return units;
    }
    // The first byte is the high byte shared by command 1 and by corrected copies.
    const unsigned high = at(position++);
    unsigned flags = 0;
    int flagBits = 0;
    // Output stops at 4096 units, however long the encoded part is.
    constexpr std::size_t kMostUnits = 4096;
    while (position < encoded.size() && units.size() < kMostUnits) {
        // Each flags byte gives four two-bit commands, read from its top two bits down through the
        // shift at the end of the loop.
        if (flagBits == 0) {
            flags = at(position++);
            flagBits = 8;
            // A flags byte with nothing after it ends the name.
            if (position >= encoded.size()) {
                break;
            }
        }
        switch (flags >> 6) {
            case 0:
                units.push_back(at(position++));
                break;
            case 1:
                // With high 0x04, the byte 0x10 becomes 0x0410.
                units.push_back(static_cast<char16_t>(at(position++) + (high << 8)));
                break;
            case 2:
                if (position + 1 >= encoded.size()) {
                    return units;
                }
                // Low byte first: the bytes 0x3D and 0xD8 make 0xD83D.
                units.push_back(static_cast<char16_t>(at(position) | (at(position + 1) << 8)));
                position += 2;
                break;
            default: {
                unsigned length = at(position++);
                if ((length & 0x80) != 0) {
                    if (position >= encoded.size()) {
                        return units;
                    }
                    const unsigned correction = at(position++);
                    // A set top bit asks for a correction: (length & 0x7F) + 2 bytes of the
                    // code-page name are copied, each plus the correction modulo 256, under the
                    // high byte. With high 0x04, correction 0x10, name "AB" and length 0x80, this
                    // gives 0x0451 and 0x0452. Copying stops at the end of the code-page name,
                    // since units.size() is the place in it.
                    for (length = (length & 0x7F) + 2; length > 0 && units.size() < name.size();
                         --length) {
                        const unsigned byte = static_cast<unsigned char>(name[units.size()]);
                        units.push_back(
                            static_cast<char16_t>(((byte + correction) & 0xFF) + (high << 8)));
                    }
                } else {
                    // Without a correction, length + 2 bytes of the code-page name are copied as
                    // they are, again no further than its end.
                    for (length += 2; length > 0 && units.size() < name.size(); --length) {
                        units.push_back(static_cast<unsigned char>(name[units.size()]));
                    }
                }
                break;
            }
        }
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    return units;
}

// UTF-16 units in UTF-8: surrogate pairs joined, a lone surrogate or a NUL as U+FFFD.
std::string Utf16ToUtf8(const std::vector<char16_t>& units) {
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t point = units[i];
        const bool high = point >= 0xD800 && point <= 0xDBFF;
        const bool low = point >= 0xDC00 && point <= 0xDFFF;
        // A high surrogate followed by a low one makes one code point: D83D then DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            point = 0x10000 + ((point - 0xD800) << 10) + (units[++i] - 0xDC00);
        } else if (high || low || point == 0) {
            point = 0xFFFD;
        }
        text += Utf8(point);
    }
    return text;
}

}  // namespace

std::string Cp437ToUtf8(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x80 are the same in both encodings; the others index the table from 0x80.
        text += byte < 0x80 ? std::string(1, c) : Utf8(kCp437High[byte - 0x80]);
    }
    return text;
}

std::string Utf8OrCp437(std::string_view bytes) {
    // Plain ASCII is valid UTF-8, so it is kept as it is.
    return IsUtf8(bytes) ? std::string(bytes) : Cp437ToUtf8(bytes);
}

std::string Rar4Name(std::string_view field, bool unicode, bool windowsSeparators) {
    const std::size_t nul = field.find('\0');
    std::string name;
    // Without a NUL the field has no encoded part and is read whole as UTF-8 or code page 437.
    if (unicode && nul != std::string_view::npos) {
        name = Utf16ToUtf8(DecodeRarUnicode(field.substr(0, nul), field.substr(nul + 1)));
        // An encoding that yields nothing, such as an empty part after the NUL, falls back to the
        // code-page name.
        if (name.empty()) {
            name = Utf8OrCp437(field.substr(0, nul));
        }
    } else {
        name = Utf8OrCp437(field.substr(0, nul));
    }
    if (windowsSeparators) {
        // Done after decoding, so names from either path get "/" between folders.
        std::replace(name.begin(), name.end(), '\\', '/');
    }
    return name;
}

}  // namespace pelmora
