// The headers of a RAR 1.5 to 4 archive, read by the loader itself: libunarr decodes the
// members but tells neither what kind of file a member is, nor its name in UTF-8, nor why its
// listing ended.
#pragma once

#include <cstdint>

#include "soundtrack/ArchiveIndex.h"

namespace pelmora {

// Walks the archive's blocks, each against its checksum, from the marker to the end of the
// archive, and lists its members. Every block of RAR 1.5 to 4 is known: old comments and
// sub-blocks (the Unix owner), service headers, the recovery record; a checksum that does
// not match where RAR itself would check it is damage. An archive written by RAR 2.9 or later
// that ends without its end block is cut short.
ArchiveIndex WalkRar4Headers(int fd, std::uint64_t size);

}  // namespace pelmora
