// Random draws: the bounds of both range forms and reproducible sequences.

#include "engine/scene/Services.h"

#include <gtest/gtest.h>

#include <set>

namespace hop {
namespace {

// Draws many numbers from seeded generators and checks that integers stop short of the maximum,
// floats keep within both ends, and equal seeds give equal sequences.
TEST(SeededRandom, IntegerRangesIncludeTheMinimumAndExcludeTheMaximum) {
    struct Case {
        int32_t min, max;
        std::set<int32_t> expected;
    };
    const Case cases[] = {
        {0, 3, {0, 1, 2}},        // a colour of three
        {-3, 3, {-3, -2, -1, 0, 1, 2}},  // a burst direction
        {20, 22, {20, 21}},
        {5, 6, {5}},
    };
    SeededRandom random(42);
    for (const Case& c : cases) {
        std::set<int32_t> seen;
        // At most six values are possible, so 2000 draws miss one with negligible chance, and the
        // fixed seed makes the result repeatable.
        for (int i = 0; i < 2000; ++i) seen.insert(random.intRange(c.min, c.max));
        EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max;
    }
}

TEST(SeededRandom, EmptyOrReversedIntegerRangeGivesTheMinimum) {
    SeededRandom random(1);
    EXPECT_EQ(random.intRange(4, 4), 4);
    EXPECT_EQ(random.intRange(4, 2), 4);
    // This span is 2^32 - 1, too large for int32_t, so the width must be worked out in a wider or
    // unsigned type.
    EXPECT_EQ(random.intRange(INT32_MIN, INT32_MAX) < INT32_MAX, true);
}

TEST(SeededRandom, FloatRangesStayWithinBothEnds) {
    SeededRandom random(9);
    float lowest = 2, highest = -1;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.floatRange(0.05f, 1.0f);
        ASSERT_GE(v, 0.05f);
        ASSERT_LE(v, 1.0f);
        // Tracks the extremes, because a generator stuck mid-range would pass both bounds checks.
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The draws spread over the whole range.
    EXPECT_LT(lowest, 0.06f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(random.floatRange(0.3f, 0.3f), 0.3f);
}

TEST(SeededRandom, TheSameSeedGivesTheSameDraws) {
    SeededRandom a(123), b(123), c(124);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int32_t x = a.intRange(0, 1000);
        EXPECT_EQ(x, b.intRange(0, 1000));
        // One difference in 100 draws is enough; two seeds may agree on single values.
        differs |= x != c.intRange(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace hop
