// Member names as archives store them, made UTF-8: the loader shows them, sorts them and
// names files after them in UTF-8 whatever the archive or the locale.
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// Bytes of code page 437, the DOS code page that zip and old RAR archives made on Windows
// use for names, in UTF-8.
std::string Cp437ToUtf8(std::string_view bytes);

// A name as it is when it is valid UTF-8, else read as code page 437.
std::string Utf8OrCp437(std::string_view bytes);

// A RAR 1.5 to 4 file header's name field in UTF-8. With RAR's Unicode flag the field holds
// either UTF-8, or a name in the archive's code page, a NUL and RAR's own compact encoding
// of the name in UTF-16, which is decoded here (characters beyond the BMP as surrogate
// pairs); without it, UTF-8 when valid, else code page 437. Names made on DOS, OS/2 or
// Windows part their folders by a backslash, which becomes "/".
std::string Rar4Name(std::string_view field, bool unicode, bool windowsSeparators);

}  // namespace pelmora
