/*
 * Checks the colour maths from the bottom up: sRGB to Lab, the CIEDE2000 distance between two Lab
 * colours, and the distance between two sRGB colours as a given kind of eye sees them. The first
 * two are held to reference numbers, the last to relations between eyes.
 */
#include <gtest/gtest.h>

#include "engine/core/ColorVision.h"

namespace {

using engine::ColorVision;

// Inputs are sRGB channels from 0 to 1. The tolerance covers reference values rounded to two
// decimals.
TEST(ColorVision, LabOfKnownColours) {
    const struct {
        glm::vec3 srgb, lab;
    } cases[] = {
        {{1, 1, 1}, {100, 0, 0}},
        {{0, 0, 0}, {0, 0, 0}},
        {{1, 0, 0}, {53.24f, 80.09f, 67.20f}},
        {{0, 0, 1}, {32.30f, 79.19f, -107.86f}},
    };
    for (const auto& c : cases) {
        const glm::vec3 lab = ColorVision::ToLab(c.srgb);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(lab[i], c.lab[i], 0.05f) << c.srgb.r << ' ' << c.srgb.g << ' ' << c.srgb.b;
    }
}

// Published CIEDE2000 test pairs, either way round.
TEST(ColorVision, DeltaEMatchesTheReferencePairs) {
    // Black against white has no chroma, so its hue angle is undefined and must not disturb the
    // result. Their mean lightness is 50, where the lightness weight is 1, which leaves exactly
    // 100.
    const struct {
        glm::vec3 a, b;
        float delta;
    } cases[] = {
        {{50, 2.6772f, -79.7751f}, {50, 0, -82.7485f}, 2.0425f},
        {{50, 3.1571f, -77.2803f}, {50, 0, -82.7485f}, 2.8615f},
        {{50, -1.3802f, -84.2814f}, {50, 0, -82.7485f}, 1.0000f},
        {{50, 2.5f, 0}, {73, 25, -18}, 27.1492f},
        {{50, 2.5f, 0}, {61, -5, 29}, 22.8977f},
        {{50, 2.5f, 0}, {56, -27, -3}, 31.9030f},
        {{84.25f, 5.74f, 96}, {84.46f, 8.88f, 96.49f}, 1.6743f},
        {{100, 0, 0}, {0, 0, 0}, 100},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ColorVision::DeltaE(c.a, c.b), c.delta, 2e-3f);
        EXPECT_NEAR(ColorVision::DeltaE(c.b, c.a), c.delta, 2e-3f);
    }
}

// Red against green is plain to a typical and to a blue-blind eye, close to a red- or green-blind
// one; grey stays grey to every eye.
TEST(ColorVision, DichromatsLoseTheirAxis) {
    const glm::vec3 red{0.85f, 0.25f, 0.20f}, green{0.45f, 0.55f, 0.15f};
    const float typical = ColorVision::Difference(red, green, ColorVision::Eye::Typical);
    EXPECT_GT(typical, 30);
    // The limits are relative to the typical eye's distance, so they do not depend on the exact
    // simulation numbers.
    EXPECT_LT(ColorVision::Difference(red, green, ColorVision::Eye::Protanopia), typical / 2);
    EXPECT_LT(ColorVision::Difference(red, green, ColorVision::Eye::Deuteranopia), typical / 2);
    EXPECT_GT(ColorVision::Difference(red, green, ColorVision::Eye::Tritanopia), typical / 2);
    for (const auto eye : ColorVision::kEyes) {
        const glm::vec3 grey = ColorVision::Simulate({0.5f, 0.5f, 0.5f}, eye);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(grey[i], 0.5f, 0.01f) << ColorVision::Name(eye);
    }
}

} // namespace
