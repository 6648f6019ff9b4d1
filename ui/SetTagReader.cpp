#include "ui/SetTagReader.h"

#include <chrono>
#include <memory>

#include "soundtrack/ArchiveLimits.h"

namespace pelmora {
namespace {

// How often a batch of tags is handed to the model while they are read.
constexpr auto kBatchEvery = std::chrono::milliseconds(50);

using Batch = std::vector<std::pair<std::size_t, SongTag>>;

// Hands the batch to the model in its own thread; dropped if the model is gone by then.
void Hand(Batch& batch, SetModel& model) {
    auto taken = std::make_shared<Batch>(std::move(batch));
    batch.clear();
    QMetaObject::invokeMethod(
        &model, [&model, taken] { model.TakeTags(std::move(*taken)); }, Qt::QueuedConnection);
}

}  // namespace

SetTagReader::SetTagReader(std::vector<Song> songs, SetModel& model)
    : thread_(
          [this, songs = std::move(songs), &model]() mutable { Read(std::move(songs), model); }) {}

SetTagReader::~SetTagReader() {
    stop_ = true;
    thread_.join();
}

void SetTagReader::Read(std::vector<Song> songs, SetModel& model) {
    ArchiveLimits limits;
    Batch batch;
    auto handed = std::chrono::steady_clock::now();
    ReadSongTags(songs, {limits, [this] { return stop_.load(); }},
                 [&](std::size_t place, SongTag tag) {
                     batch.emplace_back(place, std::move(tag));
                     if (std::chrono::steady_clock::now() - handed >= kBatchEvery) {
                         Hand(batch, model);
                         handed = std::chrono::steady_clock::now();
                     }
                 });
    if (!batch.empty() && !stop_) {
        Hand(batch, model);
    }
}

}  // namespace pelmora
