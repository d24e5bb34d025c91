/*
 * Flies reward stars through simulated time and checks their path, their size, the arrival event
 * and their return to the pool. A flight is given a start, an end, a delay and a duration; when it
 * is over, the star publishes COIN_FLY_FINISHED and its object goes inactive.
 */
#include "tests/game/play/TimerFixture.h"

#include "engine/core/Pool.h"
#include "engine/core/Transform.h"
#include "game/play/RewardStar.h"

#include <vector>

namespace {

using game::RewardStar;
using game::UBusEventType;

using RewardStarTest = play_test::TimerFixture;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

struct PathCase {
    glm::vec3 start;
    glm::vec3 end;
    std::vector<glm::vec3> path;
    float scaleShare; // of the resting scale
};

TEST_F(RewardStarTest, LevelFlightsSwingDownAndSteepOnesRiseAndFall) {
    // The height difference picks the shape. Rows one and three differ by 0.3 and 0.5 and swing
    // down at 0.8 of the size; rows two and four differ by 6 and 0.51 and take the high route at
    // full size. In row one the midpoint is (1, 5.15), and the lowest point lies 1.5 under it, at
    // 3.65.
    const std::vector<PathCase> cases{
        {{0, 5, 0}, {2, 5.3f, 0}, {{0, 5, 0}, {1.7071f, 3.943f, 0}, {1, 3.65f, 0}, {2, 5.3f, 0}}, 0.8f},
        {{0, 0, 0}, {3, 6, 0}, {{0, 0, 0}, {0, 2.5f, -1.5f}, {0, 4, -1.8f}, {3, 6, 0}}, 1},
        {{1, 2, 3}, {-1, 1.5f, 5}, {{1, 2, 3}, {0.7071f, 0.5429f, 4}, {0, 0.25f, 4}, {-1, 1.5f, 5}}, 0.8f},
        {{0, 0, 0}, {0, -0.51f, 0}, {{0, 0, 0}, {0, 2.5f, -1.5f}, {0, 4, -1.8f}, {0, -0.51f, 0}}, 1},
    };
    for (const PathCase& c : cases) {
        RewardStar* star = RewardStar::Spawn();
        const glm::vec3 resting = star->localScale;
        star->StartFly(c.start, c.end, 0, 0.55f);
        ASSERT_EQ(star->path.size(), c.path.size());
        for (size_t i = 0; i < c.path.size(); ++i)
            ExpectNear(star->path[i], c.path[i]);
        ExpectNear(star->GetTransform().LocalScale(), resting * c.scaleShare);
        EXPECT_TRUE(star->starting);

        // Starts at a place no flight reaches, so a missing event fails the check. The position is
        // read inside the event because the star is back at its start once the flight is over.
        glm::vec3 arrivedAt{-100};
        log->onEvent = [&](UBusEventType type) {
            if (type == UBusEventType::COIN_FLY_FINISHED)
                arrivedAt = star->GetTransform().Position();
        };
        ASSERT_TRUE(StepUntil([&] { return !star->GetGameObject().ActiveSelf(); }, 2));
        ExpectNear(arrivedAt, c.end);
        EXPECT_FALSE(star->starting);
        // Given back where it began, at its resting size.
        ExpectNear(star->GetTransform().Position(), c.start);
        ExpectNear(star->GetTransform().LocalScale(), resting);
    }
}

TEST_F(RewardStarTest, APooledStarKeepsItsSizeOverManyFlights) {
    RewardStar* first = nullptr;
    glm::vec3 resting{0};
    // This level flight shrinks the star to 0.8 of its size. If the resting size were taken from
    // the shrunken star each time, ten flights would leave about 0.11 of it.
    for (int i = 0; i < 10; ++i) {
        RewardStar* star = RewardStar::Spawn();
        if (!first) {
            first = star;
            resting = star->localScale;
        }
        EXPECT_EQ(star, first); // the same instance comes back from the pool
        star->StartFly({0, 5, 0}, {2, 5.3f, 0}, 0.05f, 0.3f);
        ASSERT_TRUE(StepUntil([&] { return !star->GetGameObject().ActiveSelf(); }, 2));
        ExpectNear(star->localScale, resting);
        ExpectNear(star->GetTransform().LocalScale(), resting);
    }
    EXPECT_EQ(log->Count(UBusEventType::COIN_FLY_FINISHED), 10);
    EXPECT_EQ(engine::Pool::Main().Idle(RewardStar::kTemplateName), 1u);
}

TEST_F(RewardStarTest, TheFlightWaitsForItsDelay) {
    RewardStar* star = RewardStar::Spawn();
    // The flight runs from 0.5 s to 0.76 s. The checks fall at 0.45 s, still waiting, at 0.65 s,
    // under way, and at 0.85 s, arrived.
    star->StartFly({0, 0, 0}, {3, 6, 0}, 0.5f, 0.26f);
    runtime.Advance(0.45);
    ExpectNear(star->GetTransform().Position(), {0, 0, 0});
    runtime.Advance(0.2);
    EXPECT_NE(star->GetTransform().Position(), glm::vec3(0));
    EXPECT_EQ(log->Count(UBusEventType::COIN_FLY_FINISHED), 0);
    runtime.Advance(0.2);
    EXPECT_EQ(log->Count(UBusEventType::COIN_FLY_FINISHED), 1);
}

} // namespace
