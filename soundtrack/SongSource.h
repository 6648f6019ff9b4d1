// Where the songs of a queue are read from. A song file is played as it is. A song of an
// archive is extracted just before it plays into a folder made for this run (mode 0700, under
// $XDG_RUNTIME_DIR or else the temporary folder, where no other user can rename it), under its
// own name without its folders, and is removed once it has played; the folder, opened once and
// used only through its descriptor, goes with the source. A folder left by a run that was
// killed is removed by the next run that makes one, once that run's process is gone.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/Descriptors.h"
#include "core/System.h"
#include "soundtrack/ArchiveIndex.h"
#include "soundtrack/ArchiveLimits.h"
#include "soundtrack/ArchiveReader.h"
#include "soundtrack/Songs.h"
#include "soundtrack/SpcTag.h"

namespace pelmora {

// What a run's folder is named: this prefix, the run's process id, a dot and six characters.
inline constexpr const char* kRunFolderPrefix = "pelmora-loader.";

class SongSource {
  public:
    // `stopRequested`, asked as an archive is decoded, ends a long decoding at once.
    explicit SongSource(SystemView system, std::function<bool()> stopRequested = {});
    ~SongSource();
    SongSource(const SongSource&) = delete;
    SongSource& operator=(const SongSource&) = delete;

    // The song's tag: read from its file, or from the member's bytes in memory.
    std::optional<SpcTag> Tag(const Song& song);

    // The file Pelmora plays the song from; nothing, with the reason in one line, when it
    // cannot be had: a member that is larger than kMostMemberBytes as it is written, one past
    // kMostExtractedBytes in all, one that cannot be read. Nothing and no reason when the
    // decoding was asked to stop.
    std::optional<std::string> FileToPlay(const Song& song, std::string& problem);

    // The song has played from that file: an extracted file is removed.
    void Played(const Song& song, const std::string& file);

    // The run's folder, once one was made.
    const std::optional<std::string>& Folder() const { return folder_; }

  private:
    const ArchiveIndex& IndexOf(const std::string& archive);
    ArchiveReader& ReaderFor(const std::string& archive);
    MemberBytes ReadMember(const Song& song, std::size_t most);
    bool MakeFolder();
    std::optional<std::string> Extract(const Song& song, std::string& problem);

    SystemView system_;
    std::function<bool()> stopRequested_;
    std::map<std::string, ArchiveIndex> indexes_;
    std::unique_ptr<ArchiveReader> reader_;
    std::optional<std::string> folder_;
    FileDescriptor folderFd_;
    ArchiveLimits limits_;
};

// Removes the run folders in `base` whose run's process is gone: folders of this user's
// only, and never through a link.
void RemoveLeftOverRunFolders(const std::string& base);

}  // namespace pelmora
