// Random: replayable streams, inclusive unbiased ranges and a rough check of uniformity.
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace eng {
namespace {

TEST(RandomTest, SameSeedGivesSameStream) {
    Random a(1234);
    Random b(1234);
    Random other(1235);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        const uint32_t value = a.nextU32();
        EXPECT_EQ(value, b.nextU32());
        differences += value != other.nextU32();
    }
    EXPECT_GT(differences, 90);

    a.seed(1234);
    Random fresh(1234);
    EXPECT_EQ(a.nextU32(), fresh.nextU32()) << "seed() restarts the stream";
    EXPECT_EQ(a.getSeed(), 1234u);

    Random::shared().seed(99);
    Random same(99);
    EXPECT_EQ(Random::shared().nextInt(0, 1000), same.nextInt(0, 1000));
}

TEST(RandomTest, StreamIsStableAcrossBuilds) {
    // Saved replays store only the seed, so the stream itself must never change.
    Random r(1);
    const uint32_t expected[] = {1412771199u, 1791099446u, 124312908u, 1968572995u};
    for (uint32_t e : expected) {
        EXPECT_EQ(r.nextU32(), e);
    }
}

TEST(RandomTest, NextIntStaysInsideInclusiveBounds) {
    struct Case {
        int lo;
        int hi;
        int min;  // the bounds in order, whatever order they were given in
        int max;
        bool everyValueSeen;
    };
    const Case cases[] = {
        {0, 0, 0, 0, true},
        {-3, 3, -3, 3, true},
        {5, 1, 1, 5, true},
        {INT_MAX - 2, INT_MAX, INT_MAX - 2, INT_MAX, true},
        {INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN + 1, true},
        {INT_MIN, INT_MAX, INT_MIN, INT_MAX, false},
        {-1000000, 1000000, -1000000, 1000000, false},
    };
    Random r(42);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lo) + ".." + std::to_string(c.hi));
        std::vector<bool> seen(c.everyValueSeen ? static_cast<size_t>(c.max - c.min + 1) : 0);
        for (int i = 0; i < 1000; ++i) {
            const int v = r.nextInt(c.lo, c.hi);
            ASSERT_GE(v, c.min);
            ASSERT_LE(v, c.max);
            if (c.everyValueSeen) {
                seen[static_cast<size_t>(static_cast<int64_t>(v) - c.min)] = true;
            }
        }
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_TRUE(seen[i]) << "never drew " << static_cast<int64_t>(c.min) + i;
        }
    }
}

// Pearson's statistic over equal buckets; with 9 degrees of freedom a fair source stays below
// 27.9 in 999 of 1000 seeds, and the seed is fixed, so this is a check of gross bias only.
double chiSquare(const std::vector<int>& counts, int draws) {
    const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
    double sum = 0;
    for (int count : counts) {
        sum += (count - expected) * (count - expected) / expected;
    }
    return sum;
}

TEST(RandomTest, DrawsSpreadEvenlyOverBuckets) {
    const int draws = 100000;
    Random r(2024);
    std::vector<int> ints(10, 0);
    std::vector<int> unit(10, 0);
    for (int i = 0; i < draws; ++i) {
        ++ints[static_cast<size_t>(r.nextInt(0, 9))];
        const float f = r.next01();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
        ++unit[static_cast<size_t>(f * 10.0f)];
    }
    EXPECT_LT(chiSquare(ints, draws), 27.9);
    EXPECT_LT(chiSquare(unit, draws), 27.9);
}

}  // namespace
}  // namespace eng
