// The order a queue plays in: the set's order, or an order of chance each song once a round;
// the end, a looped playlist's next round and a looped track; next and previous; and shuffle
// turned on and off while the queue plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>

#include "soundtrack/PlayOrder.h"

namespace pelmora {
namespace {

// The songs the order plays until it ends, at most `most` of them.
std::vector<std::size_t> PlayThrough(PlayOrder& order, std::size_t most) {
    std::vector<std::size_t> played{order.Current()};
    while (played.size() < most) {
        const std::optional<std::size_t> next = order.AfterTheEnd();
        if (!next) {
            break;
        }
        played.push_back(*next);
    }
    return played;
}

TEST(PlayOrderTest, InTheSetsOrderToTheEnd) {
    PlayOrder order(4, false, LoopStatus::None, 1);
    EXPECT_EQ(PlayThrough(order, 10), (std::vector<std::size_t>{0, 1, 2, 3}));
    EXPECT_EQ(order.Next(), std::nullopt);
}

TEST(PlayOrderTest, LoopsAPlaylistOrATrack) {
    PlayOrder playlist(3, false, LoopStatus::Playlist, 1);
    EXPECT_EQ(PlayThrough(playlist, 7), (std::vector<std::size_t>{0, 1, 2, 0, 1, 2, 0}));
    PlayOrder track(3, false, LoopStatus::Track, 1);
    EXPECT_EQ(PlayThrough(track, 3), (std::vector<std::size_t>{0, 0, 0}));
    EXPECT_EQ(track.Next(), 1u);  // Next leaves a looped track
    track.SetLoop(LoopStatus::None);
    EXPECT_EQ(PlayThrough(track, 10), (std::vector<std::size_t>{1, 2}));
}

TEST(PlayOrderTest, PreviousGoesBackAndStaysOnTheFirst) {
    PlayOrder order(3, false, LoopStatus::None, 1);
    EXPECT_EQ(order.Previous(), 0u);
    EXPECT_EQ(order.Next(), 1u);
    EXPECT_EQ(order.Next(), 2u);
    EXPECT_EQ(order.Previous(), 1u);
    EXPECT_EQ(order.Previous(), 0u);
    EXPECT_EQ(order.Previous(), 0u);
}

// Each song once a round, in an order of chance that differs from round to round.
TEST(PlayOrderTest, ShuffledEachSongOnceARound) {
    PlayOrder order(20, true, LoopStatus::Playlist, 7);
    const std::vector<std::size_t> played = PlayThrough(order, 40);
    std::vector<std::size_t> first(played.begin(), played.begin() + 20);
    std::vector<std::size_t> second(played.begin() + 20, played.end());
    EXPECT_NE(first, second);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    std::vector<std::size_t> all(20);
    std::iota(all.begin(), all.end(), 0);
    EXPECT_EQ(first, all);
    EXPECT_EQ(second, all);
}

// Turned on, the songs not yet played go in an order of chance; off, back in the set's.
TEST(PlayOrderTest, ShuffleTurnedOnAndOffOrdersTheSongsNotYetPlayed) {
    PlayOrder order(30, false, LoopStatus::None, 3);
    order.Next();
    order.Next();  // 0, 1 played, 2 plays
    order.SetShuffle(true);
    EXPECT_TRUE(order.Shuffle());
    const std::vector<std::size_t> rest = PlayThrough(order, 40);
    EXPECT_EQ(rest.front(), 2u);
    EXPECT_EQ(std::set<std::size_t>(rest.begin(), rest.end()).size(), 28u);
    EXPECT_FALSE(std::is_sorted(rest.begin(), rest.end()));
    EXPECT_TRUE(std::none_of(rest.begin(), rest.end(), [](std::size_t song) { return song < 2; }));

    PlayOrder back(5, true, LoopStatus::None, 3);
    const std::size_t first = back.Current();
    back.SetShuffle(false);
    std::vector<std::size_t> after = PlayThrough(back, 10);
    after.erase(after.begin());
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    EXPECT_EQ(after.size(), 4u);
    EXPECT_EQ(std::count(after.begin(), after.end(), first), 0);
}

}  // namespace
}  // namespace pelmora
