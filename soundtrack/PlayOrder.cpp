/*
 * Keeps a round as a permutation of song places with a position in it. Next and AfterTheEnd move
 * forward and start a fresh round when the loop allows it, and SetShuffle reorders only the part
 * not yet reached.
 */
#include "soundtrack/PlayOrder.h"

#include <algorithm>
#include <numeric>

namespace pelmora {

PlayOrder::PlayOrder(std::size_t count, bool shuffle, LoopStatus loop, std::uint64_t seed)
    : round_(std::max<std::size_t>(count, 1)), shuffle_(shuffle), loop_(loop), chance_(seed) {
    NewRound();
}

void PlayOrder::NewRound() {
    std::iota(round_.begin(), round_.end(), 0);
    at_ = 0;
    if (shuffle_) {
        std::shuffle(round_.begin(), round_.end(), chance_);
    }
}

// The songs after the current one in this round: shuffled, or back in the set's order.
void PlayOrder::OrderTheRest() {
    const auto rest = round_.begin() + static_cast<std::ptrdiff_t>(at_) + 1;
    if (shuffle_) {
        std::shuffle(rest, round_.end(), chance_);
    } else {
        // Sorting restores ascending places: round 2,0,3,1 at position 1 becomes 2,0,1,3.
        std::sort(rest, round_.end());
    }
}

std::optional<std::size_t> PlayOrder::AfterTheEnd() {
    if (loop_ == LoopStatus::Track) {
        return Current();
    }
    return Next();
}

std::optional<std::size_t> PlayOrder::Next() {
    if (at_ + 1 < round_.size()) {
        ++at_;
        return Current();
    }
    if (loop_ == LoopStatus::None) {
        return std::nullopt;
    }
    NewRound();
    return Current();
}

std::size_t PlayOrder::Previous() {
    at_ = at_ > 0 ? at_ - 1 : 0;
    return Current();
}

void PlayOrder::SetShuffle(bool shuffle) {
    if (shuffle != shuffle_) {
        shuffle_ = shuffle;
        OrderTheRest();
    }
}

}  // namespace pelmora
