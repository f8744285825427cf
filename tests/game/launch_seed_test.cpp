// The window build's seed: the given one, else a fresh one every launch.
#include <gtest/gtest.h>

#include <set>

#include "app/LaunchSeed.h"

TEST(LaunchSeed, AGivenSeedIsKeptAndLaunchesWithoutOneDealFreshBoards) {
    EXPECT_EQ(app::LaunchSeed(4), 4u);
    EXPECT_EQ(app::LaunchSeed(0), 0u);
    std::set<uint64_t> seeds;
    for (int i = 0; i < 8; ++i) {
        const uint64_t s = app::LaunchSeed(std::nullopt);
        EXPECT_LE(s, static_cast<uint64_t>(INT64_MAX)) << "the seed can be given back to --seed";
        seeds.insert(s);
    }
    EXPECT_GT(seeds.size(), 1u) << "launches without --seed must not share one seed";
}
