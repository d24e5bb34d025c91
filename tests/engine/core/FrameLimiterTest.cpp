#include "engine/core/FrameLimiter.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Runs frames of the given lengths through a limiter and returns when each frame started.
std::vector<double> FrameStarts(FrameLimiter& limiter, const std::vector<double>& frameLengths) {
    std::vector<double> starts;
    double now = 10; // any origin
    for (double length : frameLengths) {
        starts.push_back(now);
        now += length;
        now += limiter.WaitSeconds(now);
    }
    return starts;
}

TEST(FrameLimiter, QuickFramesStartOnePeriodApart) {
    FrameLimiter limiter(60);
    const std::vector<double> starts = FrameStarts(limiter, {0.002, 0.005, 0.001, 0.010, 0.0, 0.003});
    // The first frame's start is unknown to the limiter: the count begins at its end.
    for (size_t i = 2; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 60, 1e-9) << "frame " << i;
}

TEST(FrameLimiter, ALateFrameIsNotMadeUpByRushingTheNextOnes) {
    FrameLimiter limiter(50);
    // The third frame takes 0.1 s; the ones after it are quick again.
    const std::vector<double> starts = FrameStarts(limiter, {0.001, 0.001, 0.1, 0.001, 0.001});
    EXPECT_NEAR(starts[3] - starts[2], 0.1, 1e-9) << "no wait after a late frame";
    EXPECT_NEAR(starts[4] - starts[3], 0.02, 1e-9) << "the next frame keeps the full period";
}

TEST(FrameLimiter, ZeroMeansNoLimit) {
    FrameLimiter limiter(0);
    EXPECT_EQ(limiter.Fps(), 0);
    EXPECT_EQ(limiter.WaitSeconds(1), 0);
    EXPECT_EQ(limiter.WaitSeconds(1.0001), 0);
    EXPECT_NEAR(FrameLimiter(30).Fps(), 30, 1e-9);
}

} // namespace
} // namespace engine
