// The bytes of an archive's members, by their place in its index, in any order: the archive
// is kept open and read on, and only for a member it has passed is it opened again (a RAR
// archive that is not solid is entered right at the member's header). A solid archive is
// decoded from its start: the members before the one asked for are read through, so that a
// signal or a closed window stops the decoding at once. What one library cannot decode, the
// other is asked for (libarchive for RAR 4, libunarr for zip) before a failure is told.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "soundtrack/ArchiveDecoder.h"
#include "soundtrack/ArchiveIndex.h"
#include "soundtrack/ArchiveLimits.h"

namespace pelmora {

// How a reading of archives is held in check: the run's bounds, and whether to stop at once
// (a signal came, the window that asked closed), asked between chunks.
struct ReadingBounds {
    ArchiveLimits& limits;
    std::function<bool()> stopRequested;  // empty: never

    bool Stopped() const { return stopRequested && stopRequested(); }
};

// A member's bytes, or why there are none; `stopped` when the reading was asked to stop.
struct MemberBytes {
    std::optional<std::string> bytes;
    std::string problem;
    bool stopped = false;
};

class ArchiveReader {
  public:
    // The index must outlive the reader.
    ArchiveReader(std::string path, const ArchiveIndex& index);
    ~ArchiveReader();
    ArchiveReader(const ArchiveReader&) = delete;
    ArchiveReader& operator=(const ArchiveReader&) = delete;

    const std::string& Path() const { return path_; }

    // The first `most` bytes of the member at that place of the index (all of it when it
    // holds fewer); for a copy or a hard link, those of the member it refers to. Bytes that
    // this reader decodes a second time do not count against the run's bound in all.
    MemberBytes Read(std::size_t member, std::size_t most, const ReadingBounds& bounds);

  private:
    bool Reopen(std::string& problem);
    bool ReachHeader(std::size_t member, const ReadingBounds& bounds, MemberBytes& failed);
    MemberBytes Decode(ArchiveDecoder& decoder, std::size_t member, std::size_t most,
                       const ReadingBounds& bounds);
    MemberBytes ReadWithTheOtherLibrary(std::size_t member, std::size_t most,
                                        const ReadingBounds& bounds);

    std::string path_;
    const ArchiveIndex& index_;
    std::unique_ptr<ArchiveDecoder> decoder_;
    std::size_t next_ = 0;       // the place of the member whose header the decoder reads next
    std::vector<bool> counted_;  // members whose bytes were counted in all already
};

}  // namespace pelmora
