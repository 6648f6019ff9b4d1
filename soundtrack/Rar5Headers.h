// The headers of a RAR 5 archive, read by the loader itself: libarchive decodes the members
// but takes an encrypted member, a member that continues in another volume, and a RAR 5
// copy of another member for plain files, and reads a set cut short as if it were whole.
#pragma once

#include <cstdint>

#include "soundtrack/ArchiveIndex.h"

namespace pelmora {

// Walks the archive's headers, each against its CRC-32, to the end-of-archive header, and
// lists its file headers: folders and links, encrypted members, members split across
// volumes, and copies and hard links, which hold the bytes of an earlier member of the
// archive. An archive whose headers are encrypted cannot be listed; one without its end
// header is cut short.
ArchiveIndex WalkRar5Headers(int fd, std::uint64_t size);

}  // namespace pelmora
