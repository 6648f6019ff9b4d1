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

// The name as a line on a terminal shows it: control characters, which could move the
// terminal's cursor or split a line, as "?".
std::string Printable(std::string name);

// The one form of a line about a named file, folder or archive: "'PATH': why".
std::string NamedProblem(const std::string& path, const std::string& why);

}  // namespace pelmora
