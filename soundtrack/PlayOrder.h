// The order a queue plays its songs in, and where it is: in the set's order or, shuffled, in
// an order of chance, each song once a round; at the end it stops, or with a looped playlist
// starts a new round, or with a looped track plays the song again. What the desktop's player
// controls ask of a queue (next, previous, loop, shuffle) is answered here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace pelmora {

enum class LoopStatus {
    None,      // the queue ends after its last song
    Playlist,  // after its last song the queue starts again
    Track,     // the song that ends plays again
};

// How a queue is asked to play: in an order of chance, and again after its last song.
struct QueueOptions {
    bool shuffle = false;
    bool repeat = false;
};

class PlayOrder {
  public:
    // `count` songs, at least one; `seed` makes the chance, so that tests can repeat it.
    PlayOrder(std::size_t count, bool shuffle, LoopStatus loop, std::uint64_t seed);

    // The song that plays now, by its place in the queue's songs.
    std::size_t Current() const { return round_[at_]; }

    // After the song ended by itself: the song that plays next, or nothing when the queue is
    // over. A looped track plays again.
    std::optional<std::size_t> AfterTheEnd();
    // Next, as the user asks: the next song, whatever the loop of a track; nothing at the end
    // of a queue that does not loop.
    std::optional<std::size_t> Next();
    // Previous: the song before; on the first, the first again.
    std::size_t Previous();

    bool Shuffle() const { return shuffle_; }
    // On, the songs not yet played this round play in an order of chance; off, in the set's.
    void SetShuffle(bool shuffle);
    LoopStatus Loop() const { return loop_; }
    void SetLoop(LoopStatus loop) { loop_ = loop; }

  private:
    void NewRound();
    void OrderTheRest();

    std::vector<std::size_t> round_;  // this round's order
    std::size_t at_ = 0;              // where in it the queue is
    bool shuffle_;
    LoopStatus loop_;
    std::mt19937_64 chance_;
};

}  // namespace pelmora
