/*
 * Checks what a tap on the hint, shuffle or freeze prop does to the stored counts, the button
 * faces, the cooldown, the analytics and the exchange popup. A test opens a level with chosen
 * stored counts, calls the manager's click methods directly and moves simulated time on with
 * runtime.Advance. Stored counts are read back through StageManager and faces through the PropItem
 * states. Where no count is preset, the expectations build on a starting stock of three.
 */
#include "tests/game/props/PropsFixture.h"

#include "engine/ui/Canvas.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/scenes/PropsKit.h"

namespace {

using game::StageManager;
using props_test::PropsFixture;
using props_test::State;

// A level well past every prop's unlock level, with a timer and plenty of goal items.
constexpr int kPlainStage = 9;

class PropsManagerTest : public PropsFixture {
  protected:
    // The result of PropEvents is dropped on purpose: it drains whatever was logged while loading,
    // so the next call returns just what the test's own taps reported.
    void OpenLevel(int stage, std::vector<std::pair<std::string, int64_t>> values = {}) {
        Open("Main", stage, values, 2.0);
        PropEvents();
    }
    // These read the stored counts, not the manager's working copy, so a tap that changed
    // hint_count without saving it would be noticed.
    int Hints() { return StageManager::Instance().GetPropHintCount(); }
    int Shuffles() { return StageManager::Instance().GetShuffleCount(); }
    int Freezes() { return StageManager::Instance().GetFreezeCount(); }
};

TEST_F(PropsManagerTest, TapGuardsIgnoreATapDuringTheCooldownOfTheLastProp) {
    struct Case {
        const char* what;
        void (game::PropsManager::*first)();
        double wait;
        int hintsSpent; // by a hint tapped after the wait
    };
    // The waits lie 0.1 s either side of the limits, 1.2 s after a hint and 1 s after a shuffle.
    // With a second hint at 1.1 s the tap is dropped and 3 - 1 = 2 remain; at 1.3 s it counts and
    // 3 - 2 = 1 remains. The last column is the total for the case, so it includes the first tap
    // when that was a hint.
    const std::vector<Case> cases{
        {"a second hint within 1.2 s", &game::PropsManager::HintClick, 1.1, 1},
        {"a second hint after 1.2 s", &game::PropsManager::HintClick, 1.3, 2},
        {"a hint within 1 s of a shuffle", &game::PropsManager::ShuffleClick, 0.9, 0},
        {"a hint after 1 s of a shuffle", &game::PropsManager::ShuffleClick, 1.1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old scene goes first, then the settings are replaced. Without a new store, hints
        // spent in one case would lower the count the next one starts from.
        TearDown();
        settings = engine::SettingsStore::InMemory();
        OpenLevel(kPlainStage);
        (Props().*c.first)();
        runtime.Advance(c.wait);
        Props().HintClick();
        runtime.Advance(0.1);
        EXPECT_EQ(Hints(), 3 - c.hintsSpent);
        EXPECT_EQ(Props().hint_count, Hints()) << "the working copy is stored at once";
    }
}

TEST_F(PropsManagerTest, TheLastHintTurnsTheFaceInsufficientWithNoCooldownAndThenOffersThree) {
    OpenLevel(kPlainStage, {{std::string(StageManager::PropHintKey), 1}});
    game::PropsManager& props = Props();
    ASSERT_EQ(props.hintProp->State(), State::Normal);
    props.HintClick();
    EXPECT_EQ(Hints(), 0);
    EXPECT_EQ(props.hintProp->State(), State::Insufficient);
    EXPECT_TRUE(props.PropEnable()) << "no cooldown after the last hint";
    EXPECT_EQ(PropEvents(), (std::vector<std::pair<std::string, int>>{{"HINT", 1}}));

    runtime.Advance(0.5); // the first click fades
    // Clicks counts sounds that are still alive, so the tap is measured as a difference. No time
    // passes between the two counts, so no sound can run out in between.
    const int before = Clicks();
    props.HintClick();
    EXPECT_EQ(Clicks() - before, 1) << "one click for an empty hint";
    runtime.Advance(0.5);
    ASSERT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
    EXPECT_EQ(Exchange()->State(), game::PropExchange::PropState::Hint);
    EXPECT_EQ(Exchange()->Title->Value(), "Hint");
    EXPECT_EQ(Exchange()->price->Value(), "90");
    // The events of the first hint were already taken above, so an empty list here speaks for the
    // second tap alone.
    EXPECT_TRUE(PropEvents().empty()) << "nothing spent";
}

// Unlike the empty hint, which clicks once, these two props are expected to start two click sounds
// for one tap.
TEST_F(PropsManagerTest, AnEmptyShuffleOrFreezeClicksTwiceAndOffersItsOwnExchange) {
    struct Case {
        const char* key;
        void (game::PropsManager::*click)();
        game::PropExchange::PropState sale;
    };
    for (const Case& c :
         std::vector<Case>{{StageManager::PropShuffleKey.data(), &game::PropsManager::ShuffleClick,
                            game::PropExchange::PropState::Shuffle},
                           {StageManager::FreezeKey.data(), &game::PropsManager::FreezeClick,
                            game::PropExchange::PropState::Freeze}}) {
        SCOPED_TRACE(c.key);
        TearDown();
        settings = engine::SettingsStore::InMemory();
        // Storing zero up front gives an empty prop without a first use, whose own click and
        // cooldown would blur the result.
        OpenLevel(kPlainStage, {{c.key, 0}});
        const int before = Clicks();
        (Props().*c.click)();
        EXPECT_EQ(Clicks() - before, 2);
        runtime.Advance(0.5);
        ASSERT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
        EXPECT_EQ(Exchange()->State(), c.sale);
    }
}

TEST_F(PropsManagerTest, ALockedPropIgnoresTapsSilently) {
    // One level below the unlock is the closest locked case, so a limit that is off by one shows
    // up here.
    OpenLevel(game::unlock::Hint - 1);
    game::PropsManager& props = Props();
    ASSERT_EQ(props.hintProp->State(), State::Locked);
    EXPECT_EQ(props.hintProp->Locked->GetComponentInChildren<engine::Text>(true)->Value(),
              "LVL " + std::to_string(game::unlock::Hint));
    runtime.Advance(0.5);
    const int before = Clicks();
    props.HintClick();
    EXPECT_EQ(Clicks(), before);
    EXPECT_EQ(Hints(), 3);
    EXPECT_FALSE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
}

// Follows the hint through its free use: the face goes from Free to Normal, the use is reported to
// analytics, the stored count stays at 3 and the next tap brings it to 2.
TEST_F(PropsManagerTest, TheFreeUseOnTheUnlockLevelKeepsTheCountButIsReported) {
    OpenLevel(game::unlock::Hint);
    game::PropsManager& props = Props();
    ASSERT_EQ(props.hintProp->State(), State::Free);
    ASSERT_EQ(game::Tutorial::Current(), game::Tutorial::Step::PROP_HINT);
    // A face is lifted above the tutorial by its own Canvas overriding the sorting order, so that
    // flag tells whether it is raised.
    auto raised = [](game::PropItem& face) {
        return face.GetGameObject().GetComponent<engine::Canvas>()->OverrideSorting();
    };
    EXPECT_TRUE(raised(*props.hintProp)) << "drawn above its hint";
    props.HintClick();
    EXPECT_FALSE(raised(*props.hintProp));
    EXPECT_EQ(Hints(), 3) << "the free use costs nothing";
    EXPECT_EQ(PropEvents(), (std::vector<std::pair<std::string, int>>{{"HINT", 1}}));
    EXPECT_EQ(props.hintProp->State(), State::Normal);
    EXPECT_FALSE(game::Tutorial::Current().has_value()) << "the free use ends the hint";
    // Waits out the 1.2 s cooldown. A tap inside it would be ignored, and the count would stay at
    // 3 for the wrong reason.
    runtime.Advance(1.3);
    props.HintClick();
    EXPECT_EQ(Hints(), 2) << "only the first use is free";

    // The same level loaded again in this run: free again, but its tutorial does not come back.
    Open("Main", game::unlock::Hint, {}, 2.0);
    // The manager is looked up again because props still refers to the one in the scene that was
    // just replaced.
    EXPECT_EQ(Props().hintProp->State(), State::Free);
    EXPECT_FALSE(game::Tutorial::Current().has_value());
    EXPECT_FALSE(raised(*Props().hintProp)) << "with no hint shown it stays under the popups";
}

// An empty stock outranks the Free face: the tap leads to the exchange, and the count stays at 0
// instead of dropping below it.
TEST_F(PropsManagerTest, AFreeFaceWithNothingLeftStillOffersTheExchange) {
    OpenLevel(game::unlock::Shuffle, {{std::string(StageManager::PropShuffleKey), 0}});
    ASSERT_EQ(Props().ShuffleProp->State(), State::Free);
    Props().ShuffleClick();
    runtime.Advance(0.5);
    EXPECT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
    EXPECT_EQ(Shuffles(), 0);
}

TEST_F(PropsManagerTest, AFreezeStopsTheTimerFifteenSecondsAndBlocksASecondFreeze) {
    OpenLevel(kPlainStage);
    game::PropsManager& props = Props();
    game::CountDown& timer = *game::FindObjectsOfType<game::CountDown>().front();
    props.FreezeClick();
    EXPECT_EQ(props.FreezeProp->State(), State::Disable);
    runtime.Advance(0.5);
    props.FreezeClick();
    EXPECT_EQ(Freezes(), 2) << "a freeze while one runs is ignored";
    // The freeze is 0.5 s old here. Another 13 s makes 13.5 s, still inside the fifteen, so the
    // timer must not have moved; 3 s more makes 16.5 s, by which time it must be running again.
    const float left = timer.Duration();
    runtime.Advance(13);
    EXPECT_FLOAT_EQ(timer.Duration(), left);
    runtime.Advance(3);
    EXPECT_LT(timer.Duration(), left);
    EXPECT_EQ(props.FreezeProp->State(), State::Normal);
}

// With stock left, a running freeze shows Disable and swallows taps. With none left the face shows
// Insufficient instead, and a tap during the freeze still reaches the exchange.
TEST_F(PropsManagerTest, TheLastFreezeLeavesTheFaceInsufficientDuringAndAfterTheFreeze) {
    OpenLevel(kPlainStage, {{std::string(StageManager::FreezeKey), 1}});
    game::PropsManager& props = Props();
    props.FreezeClick();
    EXPECT_EQ(props.FreezeProp->State(), State::Insufficient);
    runtime.Advance(1);
    props.FreezeClick();
    runtime.Advance(0.5);
    EXPECT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE)) << "a tap during the freeze offers more";
    Popups().PopHide(game::PopupWidget::PROP_EXCHANGE, false);
    // Sixteen seconds outlast the freeze on their own, so its end has been handled by now and must
    // not have put the face back to Normal.
    runtime.Advance(16);
    EXPECT_EQ(props.FreezeProp->State(), State::Insufficient);
}

TEST_F(PropsManagerTest, AQuantityUpdateReloadsTheCountsAndEndsACooldown) {
    OpenLevel(kPlainStage);
    game::PropsManager& props = Props();
    props.ShuffleClick();
    // No time is advanced after this check, so the cooldown cannot run out by itself and its end
    // must come from the event.
    ASSERT_FALSE(props.PropEnable());
    // Writes to the store without going through the manager. The published event is what has to
    // bring both the working copy and the number on the button into line.
    StageManager::Instance().SetPropHintCount(7);
    game::UBus::Publish(game::UBusEventType::PROP_QUANTITY_UPDATE);
    EXPECT_TRUE(props.PropEnable());
    EXPECT_EQ(props.hint_count, 7);
    EXPECT_EQ(props.hintProp->Amount->Value(), "7");
}

} // namespace
