#include "core/Text.h"

#include <algorithm>

namespace pelmora {

bool EndsWithNoCase(std::string_view name, std::string_view end) {
    return name.size() >= end.size() &&
           std::equal(end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char lower, char c) { return LowerAscii(c) == lower; });
}

std::string BaseName(std::string_view path, std::string_view separators) {
    return std::string(path.substr(path.find_last_of(separators) + 1));
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string Printable(std::string name) {
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return name;
}

std::string NamedProblem(const std::string& path, const std::string& why) {
    return "'" + path + "': " + why;
}

}  // namespace pelmora
