// The headers of a RAR 1.5 to 4 archive as the loader reads them itself: libunarr decodes the
// members, but does not say what kind of file a member is, nor why its listing ended.
#pragma once

#include <cstdint>

#include "soundtrack/ArchiveDecoder.h"

namespace pelmora {

// Reads the file header at `offset` into the member: whether it is a folder, a link or a
// device, which are passed over, and whether it is encrypted.
void ReadRar4FileHeader(int fd, std::uint64_t offset, ArchiveMember& member);

// Walks the archive's headers block by block, each against its CRC, to tell why a listing
// ended: "" for the end of the archive, else "cut short" or "damaged (…)".
std::string WalkRar4HeadersForDamage(int fd);

}  // namespace pelmora
