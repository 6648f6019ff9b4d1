// The two libraries behind the archive interface, each in a file of its own; the module's
// one export chooses between them.
#pragma once

#include <memory>
#include <string>

#include "soundtrack/ArchiveDecoder.h"

namespace pelmora {

// RAR 1.5 to 4, or zip, with libunarr; nothing, with why, when libunarr cannot open it so.
std::unique_ptr<ArchiveDecoder> OpenWithUnarr(const std::string& path, bool zip,
                                              std::string& problem);

// 7z, zip, RAR 5 and RAR 4 with libarchive; nothing, with why, when libarchive cannot open
// it.
std::unique_ptr<ArchiveDecoder> OpenWithLibarchive(const std::string& path, std::string& problem);

// Decoded bytes are handed on in chunks of this size.
inline constexpr std::size_t kChunk = 64 * 1024;

}  // namespace pelmora
