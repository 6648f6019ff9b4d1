// The members of an archive as the loader lists them, once, in the archive's own order: each
// member's name in UTF-8, where to read it, and why it does not play where it does not. The
// RAR headers are read here, by the loader itself; zip and 7z are listed by libarchive.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pelmora {

// The formats the loader reads, told by their first bytes.
enum class ArchiveFormat { None, Rar4, Rar5, SevenZip, Zip };

// The format of the open file, from its first bytes.
ArchiveFormat FormatOf(int fd);

// Why a member is passed over, as its line says after "'ARCHIVE/MEMBER': ".
inline constexpr const char* kNotAFile = "a link, folder or device, passed over";
inline constexpr const char* kEncrypted = "encrypted, passed over";
inline constexpr const char* kInAnotherVolume =
    "continues in another volume of the set, passed over";
inline constexpr const char* kNoLongerThere = "no longer in the archive";
inline constexpr const char* kLinkOutside =
    "a link to a file that is not in the archive, passed over";
// A member compressed with a method that neither library decodes, named as the headers
// name it ("RAR 1.5's method").
std::string UnreadableMethod(const std::string& method);

// One member, in the archive's order: the nth member of the index is the nth entry its
// library reads.
struct IndexedMember {
    std::string name;          // UTF-8; empty when the archive's name for it cannot be read
    std::uint64_t offset = 0;  // where its header is, in a RAR 4 archive
    std::uint64_t size = 0;    // as declared
    std::string passedOver;    // why it does not play; "" when it is a file that can be read
    std::size_t bytesOf = 0;   // the member whose bytes it holds: itself, or the file that a
                               // RAR 5 copy or hard link refers to
    // The CRC-32 of its bytes, where its header keeps one (RAR): whatever library decodes it,
    // the loader checks the bytes against it.
    std::optional<std::uint32_t> crc;
};

struct ArchiveIndex {
    ArchiveFormat format = ArchiveFormat::None;
    // Decoded in one stream: a member can only be read after those before it.
    bool solid = false;
    std::vector<IndexedMember> members;
    // Why the listing ended early, or the archive cannot be read at all; "" when it is whole.
    std::string problem;
};

// The CRC-32 of zip and RAR, going on from `crc` for bytes that follow.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

// Lists the archive: nothing is decoded, and only a zip or 7z archive needs the archive
// module.
ArchiveIndex IndexArchive(const std::string& path);

// Why the index no longer holds the member that was listed at `entry` under `name` (the
// archive changed, or can no longer be read); "" while it does.
std::string WhyNotHeld(const ArchiveIndex& index, std::size_t entry, const std::string& name);

}  // namespace pelmora
