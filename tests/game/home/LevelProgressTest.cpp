/*
 * Tests how progress through levels and packs is shown, first as plain calculations and then in
 * motion on the home page. Levels run in blocks of ten around a ring; when a block is complete a
 * spark leaves the ring and carries the news to the level chest. The calculation tests fix the
 * ring positions, the spark's path and the pack percentages without a scene. The scene tests open
 * Home with a current and a last seen level, then read ring, spark and chest at chosen moments of
 * the animation.
 */
#include "tests/game/play/LevelSceneFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/board/Utils.h"
#include "game/home/ChestManager.h"
#include "game/home/HomePage.h"
#include "game/home/LevelChestSpark.h"
#include "game/home/LevelCircle.h"
#include "game/home/LevelSuccess.h"
#include "game/home/NewPackOpened.h"
#include "game/home/UnPackedProgress.h"
#include "game/services/SceneLookup.h"

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace {

using game::LevelChestSpark;
using game::LevelCircle;
using game::StageManager;
using play_test::LevelSceneFixture;

// Each level adds 0.0836 to a start of 0.082, so position 7 gives 0.082 + 7 * 0.0836 = 0.6672, and
// a full block stops at 0.918, short of a closed ring. A multiple of ten maps to position 10, not
// 0, while level 21 maps to 1.
TEST(LevelRing, PositionsOfABlockAndWhereTheRingStarts) {
    EXPECT_NEAR(LevelCircle::Fill(0), 0.082f, 1e-6);
    EXPECT_NEAR(LevelCircle::Fill(6), 0.5836f, 1e-6);
    EXPECT_NEAR(LevelCircle::Fill(7), 0.6672f, 1e-6);
    EXPECT_NEAR(LevelCircle::Fill(10), 0.918f, 1e-6);
    EXPECT_EQ(LevelCircle::Target(10), 10);
    EXPECT_EQ(LevelCircle::Target(7), 7);
    EXPECT_EQ(LevelCircle::Target(21), 1);
    EXPECT_EQ(LevelCircle::From(11, 10), 0) << "a new block starts empty";
    EXPECT_EQ(LevelCircle::From(7, 6), 6);
    EXPECT_EQ(LevelCircle::From(10, 9), 9);
}

// The share is a part of a full turn and y points up, so a quarter turn from the bottom lands on
// the left at x = -r.
TEST(LevelRing, TheSparkRunsClockwiseFromTheBottom) {
    const float r = 240;
    const glm::vec2 bottom = LevelChestSpark::OnRing(0, r);
    const glm::vec2 left = LevelChestSpark::OnRing(0.25f, r);
    const glm::vec2 top = LevelChestSpark::OnRing(0.5f, r);
    EXPECT_NEAR(bottom.x, 0, 1e-3);
    EXPECT_NEAR(bottom.y, -r, 1e-3);
    EXPECT_NEAR(left.x, -r, 1e-3);
    EXPECT_NEAR(top.y, r, 1e-3);
}

TEST(LevelRing, TheSpiralLeavesTheCursorAndEndsAtTheChest) {
    // 0.918 is the fill of a complete block, the place where the cursor stands when the spark
    // leaves it. Lengths below are distances from the ring's centre at the origin.
    const glm::vec2 c = LevelChestSpark::OnRing(0.918f, 240);
    const glm::vec3 t{-270, -720, 0};
    const std::vector<glm::vec3> path = LevelChestSpark::Spiral(c, t);
    ASSERT_EQ(path.size(), 11u);
    EXPECT_NEAR(path.front().x, c.x, 1e-2);
    EXPECT_NEAR(path.front().y, c.y, 1e-2);
    EXPECT_NEAR(path.back().x, t.x, 1e-1);
    EXPECT_NEAR(path.back().y, t.y, 1e-1);
    // The radius grows steadily from the ring to the chest.
    for (size_t i = 1; i < path.size(); ++i)
        EXPECT_GT(glm::length(path[i]), glm::length(path[i - 1])) << i;
    // No turn at all: a straight line, no division by zero.
    const std::vector<glm::vec3> straight = LevelChestSpark::Spiral({0, -240}, {0, -700, 0});
    EXPECT_NEAR(straight.back().y, -700, 1e-3);
}

// 12.5 becomes 12 and 37.5 becomes 38. Both shares are exact in binary, so these are true halves
// and not values that rounding has already nudged.
TEST(PackProgress, PercentRoundsHalvesToEven) {
    EXPECT_EQ(game::UnPackedProgress::Percent(0.456f), "46%");
    EXPECT_EQ(game::UnPackedProgress::Percent(0.125f), "12%");
    EXPECT_EQ(game::UnPackedProgress::Percent(0.375f), "38%");
    EXPECT_EQ(game::UnPackedProgress::Percent(1.0f), "100%");
    EXPECT_FLOAT_EQ(game::Utils::GetfillAmount(10), 1.0f);
    EXPECT_FLOAT_EQ(game::LevelSuccess::StartShare(11), 0.0f) << "after a complete pack the bar starts empty";
    // The bar starts from the share of the level before, here 7 for level 8. Level 11 is the
    // exception, as level 10 would give a full bar.
    EXPECT_FLOAT_EQ(game::LevelSuccess::StartShare(8), game::Utils::GetfillAmount(7));
}

TEST(PackProgress, AnAnimatedBarStepsToItsShareAndThenReportsTheEnd) {
    engine::Runtime runtime;
    engine::GameObject* holder = engine::GameObject::Create("Progress");
    engine::GameObject* fill = engine::GameObject::Create("Fill", &holder->GetTransform());
    engine::GameObject* tips = engine::GameObject::Create("Tips", &holder->GetTransform());
    auto* bar = holder->AddComponent<game::UnPackedProgress>();
    bar->ProccessImage = fill->AddComponent<engine::Image>();
    bar->ProccessTips = tips->AddComponent<engine::Text>();
    int completed = 0;
    bar->OnComplete.AddListener([&completed] { ++completed; });
    bar->SetProccess(0.2f, false);
    EXPECT_EQ(bar->ProccessTips->Value(), "20%");
    EXPECT_EQ(completed, 0) << "only an animated change reports its end";
    // The animation runs from the value set before, which is why the bar still reads 0.2 after
    // 0.05 s.
    bar->SetProccess(0.8f, true);
    runtime.Advance(0.05);
    EXPECT_NEAR(bar->ProccessImage->FillAmount(), 0.2f, 1e-6) << "it waits a moment first";
    runtime.Advance(2.0);
    EXPECT_NEAR(bar->ProccessImage->FillAmount(), 0.8f, 1e-4);
    EXPECT_EQ(bar->ProccessTips->Value(), "80%");
    EXPECT_EQ(completed, 1);
}

TEST(PackProgress, NewPackItemsAreLaidOutInTiltedPairs) {
    engine::Runtime runtime;
    engine::GameObject* holder = engine::GameObject::Create("NewPack");
    auto* panel = holder->AddComponent<game::NewPackOpened>();
    const glm::vec3 left = panel->Offset(0);
    const glm::vec3 right = panel->Offset(1);
    const glm::vec3 next = panel->Offset(2);
    EXPECT_NEAR(left.x, -2, 1e-5);
    EXPECT_NEAR(right.x, 2, 1e-5);
    EXPECT_NEAR(left.y, right.y, 1e-5) << "a pair shares its row";
    // Unturned, the first row lies at z -3.8 and the next one 2 further; both turned by -28 degrees.
    const float c = std::cos(glm::radians(-28.0f));
    const float s = std::sin(glm::radians(-28.0f));
    // A turn about the x axis mixes y and z and leaves x at -2 or 2. With y 0.8 and z -3.8 this
    // comes to about -1.08 for y and -3.73 for z.
    EXPECT_NEAR(left.y, 0.8f * c - (-3.8f) * s, 1e-4);
    EXPECT_NEAR(left.z, 0.8f * s + (-3.8f) * c, 1e-4);
    // The row distance of 2 shrinks with the tilt to 2 * cos(28 degrees), about 1.77.
    EXPECT_NEAR(next.z - left.z, 2 * c, 1e-4);
}

class LevelProgressTest : public LevelSceneFixture {
  protected:
    // Home at level now, the player having come from level last.
    void Arrive(int now, int last, double settle = 0.02) {
        TearDown();
        settings = engine::SettingsStore::InMemory();
        // The stored value is one below the level number, so a last level of 6 is saved as 5.
        Open("Home", now, {{std::string(StageManager::LastStageKey), last - 1}}, settle);
    }
    float Ring() { return game::FindObjectsOfType<LevelCircle>().front()->circleCursor->FillAmount(); }
    game::ChestManager& LevelChest() {
        return *game::FindObjectsOfType<game::HomePage>().front()->LevelChest.Get();
    }
    bool SparkShown() { return game::FindObjectsOfType<LevelChestSpark>().front()->spark->ActiveSelf(); }
};

TEST_F(LevelProgressTest, TheRingGrowsOncePerAdvance) {
    struct Case {
        int now;
        int last;
        float start;
        float end;
    };
    // Level 11 after 10 restarts at 0.082 and grows to position 1, 0.1656. Level 7 after 7 has
    // nothing to add, so ring and spark stay still.
    for (const Case& c :
         std::vector<Case>{{7, 6, 0.5836f, 0.6672f}, {11, 10, 0.082f, 0.1656f}, {7, 7, 0.6672f, 0.6672f}}) {
        SCOPED_TRACE("level " + std::to_string(c.now) + " from " + std::to_string(c.last));
        Arrive(c.now, c.last);
        EXPECT_NEAR(Ring(), c.start, 1e-4);
        // Falls in the middle of the run, when the spark must be visible; the further second lets
        // it finish.
        runtime.Advance(0.35);
        EXPECT_EQ(SparkShown(), c.now != c.last) << "the spark runs only after an advance";
        runtime.Advance(1.0);
        EXPECT_NEAR(Ring(), c.end, 1e-4);
        EXPECT_FALSE(SparkShown());
        EXPECT_EQ(LevelChest().title->Value(), std::to_string(c.now) + "/10");
    }
    // The second visit shows the position at once.
    Arrive(7, 6, 1.5);
    // The first visit has played its animation to the end. Reloading over the same settings must
    // not replay it, which would show 0.5836 at this early moment.
    runtime.LoadScene("Home");
    runtime.Advance(0.02);
    EXPECT_NEAR(Ring(), 0.6672f, 1e-4);
}

TEST_F(LevelProgressTest, ACompleteBlockSendsTheSparkIntoTheLevelChestWhichOpens) {
    Arrive(10, 9);
    game::ChestManager& chest = LevelChest();
    EXPECT_EQ(chest.title->Value(), "9/10") << "the chest waits for the spark";
    EXPECT_FALSE(chest.IsOpen());
    bool burst = false;
    // Two seconds cover the ring's growth, the spark's flight and the opening. The burst is read
    // at each step because it may be over by the end.
    for (int i = 0; i < 40; ++i) {
        runtime.Advance(0.05);
        burst = burst || chest.Explosion->ActiveSelf();
    }
    EXPECT_NEAR(Ring(), 0.918f, 1e-4);
    EXPECT_TRUE(burst);
    EXPECT_TRUE(chest.IsOpen());
    EXPECT_EQ(chest.title->Value(), "10/10");
    EXPECT_FALSE(SparkShown());
}

} // namespace
