// Reads a set's tags on a thread of its own and feeds them to the set's model in batches,
// through the model's event loop: the rows show at once with their file names and fill in.
// The reading stops, within a chunk of decoding, when the reader goes.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

#include "soundtrack/Songs.h"
#include "ui/SetModel.h"

namespace pelmora {

class SetTagReader {
  public:
    // Starts reading the songs' tags for the model, which must outlive the reader.
    SetTagReader(std::vector<Song> songs, SetModel& model);
    ~SetTagReader();
    SetTagReader(const SetTagReader&) = delete;
    SetTagReader& operator=(const SetTagReader&) = delete;

  private:
    void Read(std::vector<Song> songs, SetModel& model);

    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pelmora
