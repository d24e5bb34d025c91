/*
 * Runs the real level scene and checks what the level manager does around play: saving the board
 * when the application pauses, clearing a level, opening the reward, and using up a life. Each
 * test opens "Main" at a stage through the fixture, fires a trigger directly, and reads the result
 * from the stored settings, the reported events, the popups or the active scene. Finishing is
 * triggered by calling the goal manager's OnFinished, so no items have to be collected.
 */
#include "tests/game/play/LevelSceneFixture.h"

#include "engine/core/Time.h"
#include "game/data/CheckPoint.h"
#include "game/data/JsonReader.h"
#include "game/home/MultiReward.h"
#include "game/play/CountDown.h"
#include "game/play/GoalManager.h"
#include "game/play/LevelEntity.h"
#include "game/play/LevelManager.h"
#include "game/services/PopupMananger.h"
#include "game/services/SceneLookup.h"

#include <algorithm>

namespace {

using game::StageManager;
using play_test::LevelSceneFixture;

class LevelManagerTest : public LevelSceneFixture {
  protected:
    // Takes the first match in the loaded scene, so "Main" must have been opened before this is
    // called.
    game::LevelManager& Manager() { return *game::FindObjectsOfType<game::LevelManager>().front(); }
    game::CountDown& Timer() { return *game::FindObjectsOfType<game::CountDown>(true).front(); }
    std::string StoredCheckPoint() { return settings->GetString(StageManager::CheckPointKey, ""); }
};

TEST_F(LevelManagerTest, TheApplicationGoingAwaySavesTheBoardOnlyFromStageTwoWithTimeLeft) {
    struct Case {
        int stage;
        bool runClockOut;
        bool saved;
    };
    // Both conditions have to hold for a save. Stage 1 fails the first, stage 2 with its clock at
    // 0 fails the second, and only the last row meets both.
    for (const Case& c : std::vector<Case>{{1, false, false}, {2, true, false}, {2, false, true}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + (c.runClockOut ? ", clock at 0" : ""));
        // Each row gets a fresh store, so a checkpoint from an earlier row cannot pass for its
        // own. TearDown only resets two globals, so it can run here and again after the test.
        TearDown();
        settings = engine::SettingsStore::InMemory();
        Open("Main", c.stage);
        if (c.runClockOut)
            Timer().Duration(0);
        runtime.SendApplicationPause(true);
        runtime.SendApplicationPause(false);
        const std::string text = StoredCheckPoint();
        if (!c.saved) {
            // Nothing saved may show up either as a missing key, which reads as empty text, or as
            // an empty record.
            EXPECT_TRUE(text.empty() || text == "{}") << text;
            continue;
        }
        game::JsonReader reader("checkpoint");
        const game::CheckPoint snapshot = game::CheckPoint::FromText(text, reader);
        ASSERT_TRUE(snapshot.level);
        EXPECT_EQ(snapshot.level->stage, 2);
        EXPECT_NEAR(snapshot.duration, Timer().Duration(), 0.05f);
        // Opening the scene lets it run for 2 seconds, so a correct snapshot holds less than the
        // level's full time.
        EXPECT_LT(snapshot.duration, snapshot.level->duration) << "the clock ran while the level played";
        ASSERT_FALSE(snapshot.status.empty());
        for (const game::ObjectStatus& item : snapshot.status)
            EXPECT_EQ(item.name.find("(Clone)"), std::string::npos) << item.name;
    }
}

TEST_F(LevelManagerTest, ClearingReportsInOrderAdvancesOnceAndIgnoresASecondFinish) {
    Open("Main", 5);
    // Reading the events also takes them away, which is why game_start is missing from the list
    // compared after the claim.
    EXPECT_EQ(Events().front(), "game_start");
    game::GoalManager& goals = *game::FindObjectsOfType<game::GoalManager>().front();
    goals.OnFinished();
    // The second call must change nothing: stage 5 becomes 6, not 7.
    goals.OnFinished();
    EXPECT_EQ(StageManager::Instance().Stage(), 6);
    game::PopupMananger& popups = *game::PopupMananger::Current();
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return popups.IsOpen(game::PopupWidget::MULTI_REWARD); }, 8));
    // Both values are read before Claim, which pays them out. The chest should then grow by the
    // tally plus 1.
    const int chest = StageManager::Instance().GetChestStar();
    const int tally = game::MonoUtils::StarReward;
    popups.Find(game::PopupWidget::MULTI_REWARD)->GetComponentInChildren<game::MultiReward>()->Claim();
    EXPECT_EQ(Events(), (std::vector<std::string>{"game_props", "game_finish", "obtain_star"}));
    EXPECT_TRUE(runtime.AdvanceUntil([this] { return SceneName() == "Home"; }, 2));
    EXPECT_EQ(StageManager::Instance().GetChestStar(), chest + tally + 1)
        << "the tally and the level's bonus star";
}

TEST_F(LevelManagerTest, StageOneHasNoClockAndOpensTheStarRewardStraightAfterTheFireworks) {
    Open("Main", 1);
    EXPECT_FALSE(Timer().IsShowing());
    game::FindObjectsOfType<game::GoalManager>().front()->OnFinished();
    // Looks 0.1 s before the delay ends and, after another 0.2 s, 0.1 s past it, so the popup must
    // open within that gap.
    runtime.Advance(game::LevelManager::kRewardDelay - 0.1);
    EXPECT_TRUE(game::PopupMananger::Current()->OpenPopups().empty());
    runtime.Advance(0.2);
    EXPECT_TRUE(game::PopupMananger::Current()->IsOpen(game::PopupWidget::MULTI_REWARD));
    EXPECT_EQ(game::MonoUtils::StarReward, 0) << "no stars come from time at stage 1";
}

TEST_F(LevelManagerTest, ALifeIsUsedOnlyWithoutUnlimitedLivesAndFullLivesStartTheClock) {
    Open("Main", 6);
    StageManager& store = StageManager::Instance();
    struct Case {
        int lives;
        bool unlimited;
        int after;
        bool clockStarted;
    };
    // Going from 5 lives to 4 starts the refill clock, while 3 to 2 leaves it as it was. The
    // unlimited row comes last because nothing in the loop turns unlimited lives off again.
    for (const Case& c : std::vector<Case>{{5, false, 4, true}, {3, false, 2, false}, {3, true, 3, false}}) {
        store.Life(c.lives);
        // Puts the start time back to 0, so a clock started by the first row does not show up in
        // the next.
        store.SetLifeStart(0);
        if (c.unlimited)
            store.SetLifeNoLimited(2);
        game::LevelManager::ConsumeLife();
        EXPECT_EQ(store.Life(), c.after) << c.lives;
        EXPECT_EQ(settings->GetString(StageManager::LifeStartKey, "0") != "0", c.clockStarted) << c.lives;
    }
}

} // namespace
