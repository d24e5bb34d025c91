/*
 * Checks the easing curves that turn a tween's progress, 0 to 1, into the share of the change
 * applied. A table groups the curves into families, so the general rules (fixed ends, mirrored
 * halves) run over all of them in loops. A second table pins single curves to values worked out by
 * hand, because a wrong curve could still keep the general rules.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// The in, out and in-out forms of one curve shape, kept together so that they can be compared with
// each other.
struct Family {
    const char* name;
    Ease in, out, inOut;
};

const Family kFamilies[] = {
    {"Sine", Ease::InSine, Ease::OutSine, Ease::InOutSine},
    {"Quad", Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
    {"Cubic", Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
    {"Quart", Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
    {"Quint", Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
    {"Expo", Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
    {"Circ", Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
    {"Back", Ease::InBack, Ease::OutBack, Ease::InOutBack},
    {"Bounce", Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
};

TEST(Ease, EveryCurveRunsContinuouslyFromZeroToOne) {
    // Linear has no in and out forms and so no row in the table; it is added by hand.
    std::vector<Ease> all{Ease::Linear};
    for (const Family& f : kFamilies)
        all.insert(all.end(), {f.in, f.out, f.inOut});
    for (Ease ease : all) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(EaseValue(ease, 0), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1), 1.0f);
        // The formulas themselves must meet the ends, not only the clamp.
        EXPECT_NEAR(EaseValue(ease, 1e-5f), 0.0f, 0.01f);
        // The tolerance suits the steepest ends: a quarter circle such as InCirc is still about
        // 0.0045 short of 1 at this distance.
        EXPECT_NEAR(EaseValue(ease, 1 - 1e-5f), 1.0f, 0.01f);
        EXPECT_EQ(EaseValue(ease, -0.5f), 0.0f);
        EXPECT_EQ(EaseValue(ease, 1.5f), 1.0f);
    }
}

TEST(Ease, KnownValues) {
    // Worked by hand: InBack at 0.5 is 2.70158 * 0.125 - 1.70158 * 0.25 = -0.0876975, and OutBack
    // mirrors it to 1.0876975.
    const struct {
        Ease ease;
        float t, expected;
    } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},       {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},    {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},   {Ease::InOutQuart, 0.25f, 0.03125f},
        {Ease::InSine, 2.0f / 3, 0.5f},  // 1 - cos(60 degrees)
        {Ease::OutSine, 1.0f / 3, 0.5f}, // sin(30 degrees)
        {Ease::InOutSine, 0.5f, 0.5f},     {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},   {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBack, 0.5f, -0.0876975f}, {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.5f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(Ease, OutMirrorsInAndInOutJoinsTheHalves) {
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        // Samples run from 0.05 to about 0.95. For Quad at 0.25, out is 1 - 0.75 * 0.75 = 0.4375,
        // while in-out is InQuad(0.5) / 2 = 0.125.
        for (float t = 0.05f; t < 1; t += 0.1f) {
            EXPECT_NEAR(EaseValue(f.out, t), 1 - EaseValue(f.in, 1 - t), 1e-5f) << t;
            // InOutBack overshoots more than InBack (1.525 times), so its halves are not InBack's.
            if (f.inOut != Ease::InOutBack && t < 0.5f) {
                EXPECT_NEAR(EaseValue(f.inOut, t), EaseValue(f.in, 2 * t) / 2, 1e-5f) << t;
            }
        }
    }
}

TEST(Ease, BackOvershootIsSettable) {
    // Each starts at the far side of its range, so the first sample already replaces it or equals
    // it.
    float lowestIn = 1, highestOut = 0;
    for (float t = 0; t <= 1; t += 0.01f) {
        lowestIn = std::min(lowestIn, EaseValue(Ease::InBack, t));
        highestOut = std::max(highestOut, EaseValue(Ease::OutBack, t));
    }
    EXPECT_LT(lowestIn, -0.09f); // the standard overshoot pulls back about 10 %
    EXPECT_GT(highestOut, 1.09f);
    // No overshoot leaves a plain cubic; more pulls back further.
    EXPECT_NEAR(EaseValue(Ease::InBack, 0.5f, 0), EaseValue(Ease::InCubic, 0.5f), 1e-6f);
    // The third argument is the overshoot; leaving it out uses the standard one.
    EXPECT_LT(EaseValue(Ease::InBack, 0.3f, 4), EaseValue(Ease::InBack, 0.3f));
    EXPECT_GT(EaseValue(Ease::OutBack, 0.7f, 4), EaseValue(Ease::OutBack, 0.7f));
}

} // namespace
} // namespace engine
