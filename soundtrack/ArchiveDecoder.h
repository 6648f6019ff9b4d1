// The one interface to the libraries that decode archives. Each lives in a module of the
// program's own, loaded the first time it is needed (ArchiveModule.h), so that the window
// and the playing of plain songs map none of them, and a RAR 4 set maps libunarr alone.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pelmora {

// One member's header, as the library that reads the archive tells it.
struct ArchiveMember {
    std::string name;          // UTF-8 where the library can tell; empty where it cannot
    std::uint64_t size = 0;    // as declared; 0 when the archive does not say
    std::uint64_t offset = 0;  // where its header starts in the file, where the library says
    bool regular = true;       // no link, folder or device
    bool encrypted = false;
};

// One archive read forward by a library: the members' headers one after another, and the
// bytes of the member whose header was read last.
class ArchiveDecoder {
  public:
    virtual ~ArchiveDecoder() = default;
    // The next member; false at the end, with `problem` set when the library knows that the
    // end is no clean one.
    virtual bool Next(ArchiveMember& member, std::string& problem) = 0;
    // Goes straight to the member whose header is at `offset`, where the library can (a RAR
    // archive that is not solid, with libunarr); false where it cannot.
    virtual bool JumpTo(std::uint64_t offset) = 0;
    // The current member's bytes to the sink until it returns false; why they could not all
    // be decoded, or "".
    virtual std::string ReadData(const std::function<bool(std::string_view)>& sink) = 0;
};

// The libraries and the formats they are asked to read: libunarr for RAR 1.5 to 4, solid
// too, and for zip (Deflate64 among its methods); libarchive for 7z, zip and RAR 5, and for
// a RAR 4 member that libunarr cannot decode (of a solid set, only the first).
enum class ArchiveLibrary { UnarrRar, UnarrZip, Libarchive };

// What each module exports under kOpenDecoderSymbol: the archive opened with the library, to
// be deleted by the caller; null, with why in `problem`, when it cannot be opened.
using OpenDecoderFunction = ArchiveDecoder* (*)(const char* path, ArchiveLibrary library,
                                                std::string* problem);
inline constexpr const char* kOpenDecoderSymbol = "pelmora_open_archive_decoder";

// Decoded bytes are handed on in chunks of this size.
inline constexpr std::size_t kDecodedChunk = 64 * 1024;

}  // namespace pelmora
