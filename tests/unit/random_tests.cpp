// The random source must give the same rolls as the generator it is defined by: table
// files, tests and game masters' expectations all rest on the sequence.
#include <gtest/gtest.h>

#include <vector>

#include "core/random_source.h"

namespace {

TEST(RandomSource, SeedLayoutFromTheTimeOfDay) {
    SeedFromTimeOfDay(12, 34, 56, 78);
    EXPECT_EQ(RandomSeed, (56u * 256 + 78) << 16 | (12u * 256 + 34));
    SeedFromTimeOfDay(23, 59, 59, 99);
    EXPECT_EQ(RandomSeed, 0x3B63173Bu);
}

TEST(RandomSource, KnownSequence) {
    // Worked out by hand from seed := seed * 134775813 + 1, (seed div 65536) mod n.
    SeedFromTimeOfDay(12, 34, 56, 78);
    std::vector<int> rolls;
    for (int n : {100, 20, 20, 20, 6, 1000}) rolls.push_back(RandomBelow(n));
    EXPECT_EQ(rolls, (std::vector<int>{15, 7, 4, 13, 1, 507}));
}

TEST(RandomSource, WrapsModuloTwoToTheThirtyTwo) {
    RandomSeed = 0xFFFFFFFFu;
    EXPECT_EQ(RandomBelow(65536), 63479);
    EXPECT_EQ(RandomSeed, 0xF7F77BFCu);
    RandomSeed = 0;
    EXPECT_EQ(RandomBelow(10), 0);
    EXPECT_EQ(RandomSeed, 1u);
}

TEST(RandomSource, StaysInRangeAndReachesEveryValue) {
    RandomSeed = 4242;
    std::vector<int> seen(20, 0);
    for (int i = 0; i < 20000; ++i) {
        int r = RandomBelow(20);
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 20);
        ++seen[static_cast<std::size_t>(r)];
    }
    for (int count : seen) EXPECT_GT(count, 800);
}

}  // namespace
