/*
 * Checks, decodes and encodes UTF-8, and makes names fit to print. Utf8SequenceAt is the one
 * validator: it checks the lead byte, the length and the continuation bytes, then decodes the
 * sequence with CodePointAt to reject overlong forms, surrogates and values above U+10FFFF. IsUtf8
 * and ShownName both walk the text by its lengths. ShownName swaps controls for a mark whether
 * they arrive as valid sequences or as stray bytes, and NamedProblem wraps its result in the
 * shared line form.
 */
#include "core/Text.h"

#include <algorithm>

namespace pelmora {

bool EndsWithNoCase(std::string_view name, std::string_view end) {
    // Only the name's bytes are lowered, so an upper-case letter in `end` never matches: ("A.ZIP",
    // ".zip") is true, ("a.zip", ".ZIP") is false.
    return name.size() >= end.size() &&
           std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char lower, char c) { return LowerAscii(c) == lower; });
}

std::string BaseName(std::string_view path, std::string_view separators) {
    // With no separator, find_last_of gives npos and npos + 1 wraps to 0, so the whole path is
    // kept; "a/b/c" gives "c" and "a/" gives "".
    return std::string(path.substr(path.find_last_of(separators) + 1));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // "file" gives ".", "/file" gives "/", and "a/b" gives "a".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is not valid.
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const char32_t point = CodePointAt(text, at, length);
    // E0 80 80 decodes to 0, below 0x800, so this overlong form gives 0; F4 90 80 80 decodes to
    // 0x110000 and is refused too.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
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

char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t length) {
    // Indexed by length, the mask strips the lead byte's length marker: C3 A9 gives (0x03 << 6) |
    // 0x29 = 0xE9.
    constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t point = static_cast<unsigned char>(text[at]) & kLeadBits[length];
    for (std::size_t i = 1; i < length; ++i) {
        point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
    }
    return point;
}

std::string Utf8(char32_t point) {
    std::string bytes;
    if (point < 0x80) {
        bytes += static_cast<char>(point);
    } else if (point < 0x800) {
        bytes += static_cast<char>(0xC0 | (point >> 6));
        bytes += static_cast<char>(0x80 | (point & 0x3F));
    } else if (point < 0x10000) {
        bytes += static_cast<char>(0xE0 | (point >> 12));
        bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (point & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (point >> 18));
        bytes += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (point & 0x3F));
    }
    return bytes;
}

bool IsControlOrBidi(char32_t point) {
    return point < 0x20 || (point >= 0x7F && point <= 0x9F) || point == 0x200E || point == 0x200F ||
           (point >= 0x202A && point <= 0x202E) || (point >= 0x2066 && point <= 0x2069) ||
           point == 0x2028 || point == 0x2029;
}

std::string ShownName(std::string_view name, char shownAs) {
    std::string shown;
    shown.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = Utf8SequenceAt(name, at);
        // A byte outside a valid sequence is always 0x80 or above, since ASCII bytes form
        // sequences of one; only 0x80-0x9F is replaced, as the C1 control it equals.
        if (length == 0) {
            const auto byte = static_cast<unsigned char>(name[at]);
            shown += byte >= 0x80 && byte <= 0x9F ? shownAs : name[at];
            ++at;
            continue;
        }
        // A valid sequence is judged as one code point, so U+202E (E2 80 AE) becomes a single
        // mark, not three.
        if (IsControlOrBidi(CodePointAt(name, at, length))) {
            shown += shownAs;
        } else {
            shown.append(name.substr(at, length));
        }
        at += length;
    }
    return shown;
}

std::string NamedProblem(const std::string& path, const std::string& why) {
    return "'" + ShownName(path) + "': " + why;
}

}  // namespace pelmora
