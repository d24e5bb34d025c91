/*
 * Checks the numeric helpers at the inputs where plain arithmetic goes wrong: exact halves, values
 * too large for an int, NaN, and empty or reversed ranges.
 */
#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace engine {
namespace {

// The sign bit is compared separately because 0.0 == -0.0 holds, and -0.5 must give -0.0. Near
// 1e17 every double is already whole and has to come back unchanged.
TEST(MathUtil, RoundHalfEven) {
    const struct {
        double value, rounded;
    } cases[] = {
        {0.5, 0.0},   {1.5, 2.0},       {2.5, 2.0},       {3.5, 4.0},   {-0.5, -0.0},         {-1.5, -2.0},
        {-2.5, -2.0}, {2.4999999, 2.0}, {2.5000001, 3.0}, {-7.2, -7.0}, {1e17 + 2, 1e17 + 2},
    };
    for (const auto& c : cases) {
        const double rounded = RoundHalfEven(c.value);
        EXPECT_EQ(rounded, c.rounded) << c.value;
        EXPECT_EQ(std::signbit(rounded), std::signbit(c.rounded)) << c.value;
    }
}

TEST(MathUtil, RoundToIntHalvesToEvenAndSaturates) {
    // In float, 0.49999997 + 0.5 rounds up to 1, so adding a half and flooring would fail here.
    // 3e9 exceeds INT_MAX, where a bare cast would be undefined.
    const struct {
        float value;
        int rounded;
    } cases[] = {
        {0.5f, 0},        {1.5f, 2},       {2.5f, 2},        {-2.5f, -2}, {-3.5f, -4},
        {0.49999997f, 0}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}, {NAN, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundToInt(c.value), c.rounded) << c.value;
    EXPECT_EQ(RoundToInt(4.5), 4);
}

TEST(MathUtil, ClampingHelpers) {
    EXPECT_EQ(Clamp(5, 7, 3), 7); // an inverted range gives min, without undefined behaviour
    EXPECT_EQ(Clamp(-1.5f, -1.0f, 1.0f), -1.0f);
    EXPECT_EQ(Clamp01(1.25f), 1.0f);
    // Lerp clamps t and lands on b exactly even where a + (b - a) * 1 would not.
    EXPECT_EQ(Lerp(-2.7f, 0.9f, 3.0f), 0.9f);
    EXPECT_EQ(Lerp(2.0f, 4.0f, 0.25f), 2.5f);
    EXPECT_EQ(InverseLerp(2.0f, 4.0f, 3.5f), 0.75f);
    // (5 - 4) / (2 - 4) is -0.5, clamped to 0. Equal ends below give 0 instead of dividing by
    // zero.
    EXPECT_EQ(InverseLerp(4.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
    // The remaining 0.3 is less than the step, so the result lands on the target without passing
    // it.
    EXPECT_EQ(MoveTowards(1.0f, 1.3f, 0.5f), 1.3f);
    EXPECT_EQ(MoveTowards(1.0f, -4.0f, 0.5f), 0.5f);
    EXPECT_TRUE(Approximately(1000.0f, 1000.0001f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
}

} // namespace
} // namespace engine
