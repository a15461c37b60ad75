/*
 * Pins the generator's output to known values and checks the limits of its integer and float
 * ranges. The draws are compared exactly, since the same seed has to replay the same sequence.
 */
#include <gtest/gtest.h>

#include "platform/random/Random.h"

namespace ca {
namespace {

// Pinned values: a change here changes every recorded match.
TEST(Random, MatchesThePcg32ReferenceStream) {
    Random r;
    r.Seed(42, 54);
    const uint32_t reference[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e};
    for (uint32_t v : reference) EXPECT_EQ(r.NextU32(), v);
}

// Pinned values: a change here changes every recorded match.
TEST(Random, PinnedGameDraws) {
    Random r(1);
    int ints[4];
    for (int& i : ints) i = r.Range(0, 360);
    float f = r.Range(-1.0f, 1.0f);
    // A second generator with the same seed must repeat the draws in the same order, integers
    // first and then the float.
    Random again(1);
    for (int i : ints) EXPECT_EQ(again.Range(0, 360), i);
    EXPECT_EQ(again.Range(-1.0f, 1.0f), f);
    EXPECT_EQ(ints[0], 259);
    EXPECT_EQ(ints[1], 329);
    EXPECT_EQ(ints[2], 90);
    EXPECT_EQ(ints[3], 245);
    EXPECT_FLOAT_EQ(f, -0.390585244f);
}

TEST(Random, RangesStayInBounds) {
    Random r(7);
    bool sawMin = false, sawMaxMinusOne = false;
    // With seven possible integers, 10000 draws are ample to see both ends. The integer maximum is
    // excluded; the float check admits 3.0 itself.
    for (int i = 0; i < 10000; ++i) {
        int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        sawMin |= v == -3;
        sawMaxMinusOne |= v == 3;
        float f = r.Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    EXPECT_EQ(r.Range(5, 5), 5) << "an empty range gives its minimum";
    EXPECT_EQ(r.Range(5, 2), 5);
}

}  // namespace
}  // namespace ca
