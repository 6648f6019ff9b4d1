// Small rules about bytes and names that several parts of the loader share: digits, ASCII
// case, base names, and the one form of a line about a named file.
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// An ASCII digit, whatever the locale.
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// ASCII letters in lower case; every other byte as it is, whatever the locale.
constexpr char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the name ends with `end`, which is in lower case, ASCII letters without regard to
// case.
bool EndsWithNoCase(std::string_view name, std::string_view end);

// A path without its folders: what follows the last of the separators, "/" for the system's
// paths; archives made on Windows part their names by a backslash too.
std::string BaseName(std::string_view path, std::string_view separators = "/");

// The folder a path names a file in: "." for a bare name, "/" for a file at the root.
std::string FolderOf(const std::string& path);

// The length of the valid UTF-8 sequence at `at`, or 0 where the bytes there are none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at);

// Whether the text is valid UTF-8 throughout.
bool IsUtf8(std::string_view text);

// The code point of a valid UTF-8 sequence of that length at `at`.
char32_t CodePointAt(std::string_view text, std::size_t at, std::size_t length);

// The code point in UTF-8.
std::string Utf8(char32_t point);

// Whether a code point is a control (C0, DEL, C1) or one of the bidirectional controls and
// breaks (U+200E/F, U+202A-202E, U+2066-2069, U+2028/9), which move a terminal's cursor,
// split a line, or turn the text that follows around.
bool IsControlOrBidi(char32_t point);

// A name as the loader's lines show it: every control and bidirectional control as "?" (or
// as `shownAs`), whether it comes as a code point of valid UTF-8 or as a byte (0x00-0x1F,
// 0x7F, and 0x80-0x9F outside a valid sequence), so that no file or member name changes the
// terminal that shows it. Every other byte stays as it is.
std::string ShownName(std::string_view name, char shownAs = '?');

// The one form of a line about a named file, folder or archive: "'PATH': why", the path as
// ShownName shows it.
std::string NamedProblem(const std::string& path, const std::string& why);

}  // namespace pelmora
