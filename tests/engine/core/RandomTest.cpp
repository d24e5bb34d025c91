#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <numeric>

namespace engine {
namespace {

TEST(Random, SameSeedSameSequence) {
    auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 50; ++i) {
            values.push_back(Random::Range(-3.0f, 8.0f));
            values.push_back(Random::Range(0, 1000));
        }
        return values;
    };
    Random::Seed(1234);
    EXPECT_EQ(Random::Seed(), 1234u);
    const std::vector<double> first = draw();
    Random::Seed(1234);
    EXPECT_EQ(draw(), first);
    Random::Seed(1235);
    EXPECT_NE(draw(), first);
}

TEST(Random, FloatRangeReachesBothEndsExactly) {
    // Ends chosen so that a + (b - a) * 1 is not exactly b in float arithmetic.
    const float a = -2.7f;
    const float b = 0.9f;
    Random::Seed(42);
    bool sawA = false;
    bool sawB = false;
    // Each end has a chance of 1 in 2^24 + 1 per draw; the cap is far beyond where this seed hits.
    for (int i = 0; i < (1 << 28) && !(sawA && sawB); ++i) {
        const float value = Random::Range(a, b);
        ASSERT_GE(value, a);
        ASSERT_LE(value, b);
        sawA = sawA || value == a;
        sawB = sawB || value == b;
    }
    EXPECT_TRUE(sawA);
    EXPECT_TRUE(sawB);
}

TEST(Random, IntRangeExcludesTheUpperEnd) {
    Random::Seed(7);
    std::array<int, 5> counts{};
    const int draws = 50'000;
    for (int i = 0; i < draws; ++i) {
        const int value = Random::Range(-3, 2);
        ASSERT_GE(value, -3);
        ASSERT_LT(value, 2);
        ++counts[static_cast<size_t>(value + 3)];
    }
    for (int count : counts)
        EXPECT_NEAR(count, draws / 5, draws / 50); // within 10 % of even

    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, -9), 4);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(Random::Range(6, 7), 6);
        EXPECT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
    }
}

TEST(Random, RandomOrderIsAStableSortByDrawnKeys) {
    // Enough elements that some keys tie (2^24 + 1 possible keys), so stability is exercised.
    std::vector<int> items(10'000);
    std::iota(items.begin(), items.end(), 0);

    Random::Seed(99);
    std::vector<float> keys;
    for (size_t i = 0; i < items.size(); ++i)
        keys.push_back(Random::Value());
    Random::Seed(99);
    const std::vector<int> order = RandomOrder(items, items.size());

    ASSERT_EQ(order.size(), items.size());
    int ties = 0;
    for (size_t i = 1; i < order.size(); ++i) {
        const float before = keys[static_cast<size_t>(order[i - 1])];
        const float after = keys[static_cast<size_t>(order[i])];
        ASSERT_LE(before, after) << "at " << i;
        if (before == after) {
            ++ties;
            EXPECT_LT(order[i - 1], order[i]) << "tie out of original order at " << i;
        }
    }
    EXPECT_GT(ties, 0) << "pick a seed whose keys tie";
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, items);
}

TEST(Random, RandomOrderTakesAPrefixAndIsRepeatable) {
    const std::vector<std::string> items = {"a", "b", "c", "d", "e", "f", "g", "h"};
    Random::Seed(5);
    const std::vector<std::string> all = RandomOrder(items, 100);
    Random::Seed(5);
    const std::vector<std::string> three = RandomOrder(items, 3);
    ASSERT_EQ(all.size(), items.size());
    // Every element draws its key whatever n is, so a shorter answer is a prefix of the full one.
    EXPECT_EQ(three, std::vector<std::string>(all.begin(), all.begin() + 3));
    Random::Seed(5);
    EXPECT_EQ(RandomOrder(items, 100), all);
    EXPECT_TRUE(RandomOrder(std::vector<int>{}, 4).empty());
    EXPECT_TRUE(RandomOrder(items, 0).empty());
}

} // namespace
} // namespace engine
