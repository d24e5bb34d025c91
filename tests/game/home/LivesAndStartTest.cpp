/*
 * Drives the home scene through its lives rules: what a saved count and start time turn into on
 * the first tick, how unlimited lives are shown, what a refill for coins costs, and when a level
 * may start. Each test fills the settings, opens "Home" through the scene fixture, advances the
 * runtime and reads back StageManager, the popups or the scene name. Tests that loop over cases
 * call TearDown and replace the settings store before opening again, so no case inherits the lives
 * or coins of the one before.
 */
#include "tests/game/play/LevelSceneFixture.h"

#include "engine/core/DateTime.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/data/UBus.h"
#include "game/home/HealthPoint.h"
#include "game/home/HomePage.h"
#include "game/props/BoostersSelect.h"
#include "game/services/PopupMananger.h"
#include "game/services/SceneLookup.h"

#include <string>
#include <vector>

namespace {

using game::StageManager;
using play_test::LevelSceneFixture;

constexpr int64_t kMinute = engine::TicksPerMinute;

class LivesTest : public LevelSceneFixture {
  protected:
    // The home screen's lives display after its first tick.
    game::HealthPoint& Display() { return *game::FindObjectsOfType<game::HealthPoint>().front(); }
    // Reads the label of the first display found, so the scene must already be open with a
    // HealthPoint in it.
    std::string Shown() { return Display().Timer->Value(); }
};

TEST_F(LivesTest, TheFirstTickGrantsWhatCameDueAndNeverMoreThanFive) {
    struct Case {
        const char* what;
        int lives;
        int64_t startedMinutesAgo; // < 0: never started
        int expected;
        const char* timer;
    };
    // A life comes due every 30 minutes. In 75 minutes two whole periods pass, so 2 lives become
    // 4, and the timer then shows a full 30:00: the 15 minutes left over are not carried on. Three
    // days would bring far more, but the count stops at 5, where the label reads FULL.
    const std::vector<Case> cases{
        {"new player", 0, -1, 5, "FULL"},
        {"under a second left", 4, 29, 5, "FULL"}, // 29 min 59.5 s, set below
        {"75 minutes away", 2, 75, 4, "30:00"},
        {"three days away", 3, 3 * 24 * 60, 5, "FULL"},
        {"ten minutes into a period", 2, 10, 2, "20:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        settings = engine::SettingsStore::InMemory();
        std::vector<std::pair<std::string, int64_t>> values{{std::string(StageManager::LifeKey), c.lives}};
        const int64_t now = engine::ManualClock::DefaultStartTicks;
        if (c.startedMinutesAgo >= 0) {
            int64_t ago = c.startedMinutesAgo * kMinute;
            // Half a second short of a whole period still grants the life, taking 4 to 5.
            if (c.startedMinutesAgo == 29)
                ago += 59 * engine::TicksPerSecond + engine::TicksPerSecond / 2;
            // The start is 9 min 59.5 s ago, so 20:00.5 remains and still reads 20:00 after the
            // 0.02 s tick; at exactly ten minutes that tick would show 19:59.
            if (c.startedMinutesAgo == 10)
                ago -= engine::TicksPerSecond / 2; // the display truncates: keep clear of a second's edge
            settings->SetString(StageManager::LifeStartKey, std::to_string(now - ago));
        }
        Open("Home", 1, values, 0.02);
        EXPECT_EQ(StageManager::Instance().Life(), c.expected);
        EXPECT_EQ(Shown(), c.timer);
    }
}

TEST_F(LivesTest, UnlimitedLivesShowTheirTimeLeftAndTheInfinity) {
    Open("Home", 1, {{std::string(StageManager::LifeKey), 2}}, 0.02);
    // The argument is in hours, and the label keeps counting in hours past a day: 26 gives
    // 26:00:00.
    StageManager::Instance().SetLifeNoLimited(26);
    game::UBus::Publish(game::UBusEventType::LIFE_NO_LIMITED); // as a purchase of unlimited lives does
    runtime.Advance(0.02);
    EXPECT_EQ(Shown(), "26:00:00");
    EXPECT_TRUE(Display().Infinite->ActiveSelf());
    EXPECT_FALSE(Display().Quantity->GetGameObject().ActiveSelf());
}

TEST_F(LivesTest, RefillForCoinsTakesOneHundredFiftyOrOpensTheShop) {
    // The two amounts sit on either side of the price: 150 pays it exactly and leaves 0, 149 is
    // one coin short and stays untouched.
    for (int coins : {150, 149}) {
        SCOPED_TRACE(coins);
        TearDown();
        settings = engine::SettingsStore::InMemory();
        // With no start time saved, the first tick fills the lives to five, so the zero has to be
        // written again after opening.
        Open("Home", 7,
             {{std::string(StageManager::LifeKey), 0}, {std::string(StageManager::GoldCoinKey), coins}},
             0.02);
        // Keep the clock from granting lives: a period started just now.
        StageManager::Instance().Life(0);
        StageManager::Instance().SetLifeStart(engine::Time::LocalTicks());
        game::FindObjectsOfType<game::HomePage>().front()->OnStart();
        runtime.Advance(0.5);
        game::PopupMananger& popups = *game::PopupMananger::Current();
        ASSERT_TRUE(popups.IsOpen(game::PopupWidget::NO_MORE_LIFE));
        // The claim goes through the popup's own HealthPoint, not the one on the home screen,
        // because the start that was held up should continue from there.
        popups.Find(game::PopupWidget::NO_MORE_LIFE)
            ->GetComponentInChildren<game::HealthPoint>()
            ->GoldClaim();
        runtime.Advance(0.5);
        if (coins == 150) {
            EXPECT_EQ(StageManager::Instance().Life(), 5);
            EXPECT_EQ(StageManager::Instance().GetGoldCoin(), 0);
            EXPECT_TRUE(popups.IsOpen(game::PopupWidget::BOOSTERS_SELECT))
                << "the start goes on once lives are bought";
        } else {
            EXPECT_EQ(StageManager::Instance().Life(), 0);
            EXPECT_EQ(StageManager::Instance().GetGoldCoin(), 149);
            EXPECT_TRUE(popups.IsOpen(game::PopupWidget::SHOPPING));
        }
    }
}

TEST_F(LivesTest, FromLevelFiveALevelStartsOnlyWithALifeOrUnlimitedLives) {
    struct Case {
        int stage;
        int lives;
        bool unlimited;
        bool starts;
    };
    // Stage 3 starts with no lives at all, stage 5 needs one, and at stage 12 unlimited lives
    // stand in for a count of zero.
    for (const Case& c : std::vector<Case>{
             {3, 0, false, true}, {5, 2, false, true}, {5, 0, false, false}, {12, 0, true, true}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", lives " + std::to_string(c.lives));
        TearDown();
        settings = engine::SettingsStore::InMemory();
        Open("Home", c.stage, {}, 0.02);
        StageManager& store = StageManager::Instance();
        // Set after Open, since the first tick on empty settings would fill the lives again; the
        // fresh start time then keeps a new life from coming due.
        store.Life(c.lives);
        store.SetLifeStart(engine::Time::LocalTicks());
        if (c.unlimited)
            store.SetLifeNoLimited(1);
        game::FindObjectsOfType<game::HomePage>().front()->OnStart();
        runtime.Advance(0.3);
        game::PopupMananger* popups = game::PopupMananger::Current();
        if (!c.starts) {
            EXPECT_EQ(SceneName(), "Home");
            EXPECT_TRUE(popups->IsOpen(game::PopupWidget::NO_MORE_LIFE));
            continue;
        }
        // Below this stage the start goes straight to "Main", so stage 3 skips the block and is
        // checked only by the last line.
        if (c.stage >= game::HomePage::kLifeFromStage) {
            // The booster choice comes first, with its close button; its Play starts the level.
            ASSERT_EQ(SceneName(), "Home");
            ASSERT_TRUE(popups->IsOpen(game::PopupWidget::BOOSTERS_SELECT));
            engine::GameObject* boosters = popups->Find(game::PopupWidget::BOOSTERS_SELECT);
            EXPECT_TRUE(boosters->GetTransform().Find("PopupBorder/Close")->GetGameObject().ActiveSelf());
            boosters->GetComponentInChildren<game::BoostersSelect>()->Play();
            runtime.Advance(0.3);
        }
        EXPECT_EQ(SceneName(), "Main");
    }
}

} // namespace
