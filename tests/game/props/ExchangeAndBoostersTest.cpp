/*
 * Checks how boosters are bought, chosen and shown, and how the UFO step is kept and drawn. Tests
 * open the Home or Main scene at a given level with chosen stored values, act through bus events
 * or the game's own handlers, and let simulated time run before they compare the store, the open
 * popups and the button states. A test that needs a second scene calls TearDown and puts in a
 * fresh store before it opens again.
 */
#include "tests/game/props/PropsFixture.h"

#include "engine/ui/Image.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/home/HomePage.h"
#include "game/play/CountDown.h"
#include "game/play/GoalManager.h"
#include "game/play/LevelManager.h"
#include "game/props/Boosters.h"
#include "game/props/UFORush.h"

namespace {

using game::PropExchange;
using game::StageManager;
using props_test::PropsFixture;
using props_test::State;
using Sale = game::PropExchange::PropState;

class ExchangeTest : public PropsFixture {};

TEST_F(ExchangeTest, BuysThreeForItsPriceOrSendsToTheShopWhenCoinsAreShort) {
    struct Case {
        Sale sale;
        int coins;
        bool buys;
    };
    // The first two rows pin the hint's price: 90 coins are enough and 89 are not. 289 coins are
    // one short of the extra time's 290 but still pay for a magnet.
    const std::vector<Case> cases{{Sale::Hint, 90, true},        {Sale::Hint, 89, false},
                                  {Sale::ExtraTime, 289, false}, {Sale::Magnet, 289, true},
                                  {Sale::Freeze, 90, true},      {Sale::Shuffle, 200, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(PropExchange::TitleOf(c.sale) + " for " + std::to_string(c.coins));
        // The old scene has to go before its store is replaced. The new store keeps coins and
        // counts of one case out of the next.
        TearDown();
        settings = engine::SettingsStore::InMemory();
        Open("Home", 3, {{std::string(StageManager::GoldCoinKey), c.coins}}, 0.1);
        StageManager& store = StageManager::Instance();
        // Reads the store at each call, so it gives the count after the purchase.
        auto count = [&store, &c] {
            switch (c.sale) {
            case Sale::Hint:
                return store.GetPropHintCount();
            case Sale::Shuffle:
                return store.GetShuffleCount();
            case Sale::Magnet:
                return store.GetMagnet();
            case Sale::ExtraTime:
                return store.GetExtraTime();
            case Sale::Freeze:
                return store.GetFreezeCount();
            }
            // Reached only by a value outside the switch; -1 matches neither expected count.
            return -1;
        };
        game::UBus::Publish(game::UBusEvent{game::UBusEventType::POPUP_PROPEXCHANGE, c.sale});
        runtime.Advance(0.5);
        ASSERT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
        ASSERT_EQ(Exchange()->State(), c.sale) << "the payload picks what is on sale";
        EXPECT_EQ(Exchange()->price->Value(), std::to_string(PropExchange::Price(c.sale)));
        Exchange()->Exchange();
        runtime.Advance(0.5);
        if (c.buys) {
            // A fresh store holds three of each booster, as the refused cases show, so buying
            // three makes six.
            EXPECT_EQ(count(), 6);
            EXPECT_EQ(store.GetGoldCoin(), c.coins - PropExchange::Price(c.sale));
            EXPECT_FALSE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
        } else {
            // A refused purchase must change neither the booster count nor the coins.
            EXPECT_EQ(count(), 3);
            EXPECT_EQ(store.GetGoldCoin(), c.coins);
            EXPECT_TRUE(IsOpen(game::PopupWidget::SHOPPING));
            EXPECT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE)) << "the exchange stays under the shop";
        }
    }
}

TEST_F(ExchangeTest, EachStateShowsItsOwnPictureTitleAndText) {
    Open("Home", 3, {}, 0.1);
    game::UBus::Publish(game::UBusEvent{game::UBusEventType::POPUP_PROPEXCHANGE, Sale::ExtraTime});
    runtime.Advance(0.5);
    PropExchange& exchange = *Exchange();
    EXPECT_EQ(exchange.Title->Value(), "Extra Time");
    EXPECT_EQ(exchange.Information->Value(), "Start the game with a Clock to get a 60 seconds bonus");
    EXPECT_EQ(exchange.price->Value(), "290");
    EXPECT_TRUE(exchange.ExtraTime->ActiveSelf());
    EXPECT_FALSE(exchange.Magnet->ActiveSelf());
    // The setter redraws the open popup in place: picture and text change without another event.
    exchange.State(Sale::Shuffle);
    EXPECT_EQ(exchange.Information->Value(), "Use a Whisk to shuffle all the object");
    EXPECT_FALSE(exchange.ExtraTime->ActiveSelf());
    EXPECT_TRUE(exchange.shuffle->ActiveSelf());
}

TEST_F(ExchangeTest, BuyingInTheLevelStopsTheTimerMeanwhileAndRestoresTheFace) {
    // With no hints in stock, the click offers them for sale instead of using one. The 100 coins
    // cover the price of 90 and leave the 10 checked at the end.
    Open("Main", 9,
         {{std::string(StageManager::PropHintKey), 0}, {std::string(StageManager::GoldCoinKey), 100}}, 2.0);
    game::CountDown& timer = *game::FindObjectsOfType<game::CountDown>().front();
    Props().HintClick();
    runtime.Advance(0.5);
    ASSERT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
    EXPECT_TRUE(timer.Stop()) << "the countdown waits while the popup is open";
    Exchange()->Exchange();
    runtime.Advance(0.5);
    EXPECT_FALSE(timer.Stop());
    EXPECT_EQ(Props().hintProp->State(), State::Normal);
    // The level keeps its own count beside the stored one, and it has to follow the purchase too,
    // from 0 to 3.
    EXPECT_EQ(Props().hint_count, 3);
    EXPECT_EQ(StageManager::Instance().GetGoldCoin(), 10);
}

class BoostersTest : public PropsFixture {
  protected:
    // The booster popup opened by the home screen's start button.
    game::Boosters& OpenBoosters(int stage, std::vector<std::pair<std::string, int64_t>> values = {}) {
        // The result is a reference into the open scene, so it must not be used after TearDown.
        // The check below is an EXPECT because ASSERT can only stand in a function that returns
        // void.
        Open("Home", stage, values, 0.1);
        game::FindObjectsOfType<game::HomePage>().front()->OnStart();
        runtime.Advance(0.5);
        EXPECT_TRUE(IsOpen(game::PopupWidget::BOOSTERS_SELECT));
        return *game::FindObjectsOfType<game::Boosters>().front();
    }
};

TEST_F(BoostersTest, TheMagnetIsChosenFromLevelTenAndTogglesItsFace) {
    {
        // The block ends this reference before TearDown removes the popup it points into.
        game::Boosters& boosters = OpenBoosters(9);
        EXPECT_EQ(boosters.Magnet->State(), State::Locked);
        boosters.OnSelect("Magnet");
        EXPECT_FALSE(StageManager::Instance().MagnetUsed());
        EXPECT_EQ(boosters.Magnet->State(), State::Locked);
        // Gives an exchange popup time to open before the test checks that none did; a locked
        // booster is not offered for sale.
        runtime.Advance(0.5);
        EXPECT_FALSE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
    }
    TearDown();
    settings = engine::SettingsStore::InMemory();
    game::Tutorial::Showed()[game::Tutorial::Step::PROP_MAGNET] = true;
    game::Boosters& boosters = OpenBoosters(11);
    EXPECT_EQ(boosters.Magnet->State(), State::Normal);
    EXPECT_EQ(boosters.ExtraTime->State(), State::Locked);
    // Each press flips both the stored choice and the face: Normal to Checked, then back to
    // Normal.
    boosters.OnSelect("Magnet");
    EXPECT_TRUE(StageManager::Instance().MagnetUsed());
    EXPECT_EQ(boosters.Magnet->State(), State::Checked);
    boosters.OnSelect("Magnet");
    EXPECT_FALSE(StageManager::Instance().MagnetUsed());
    EXPECT_EQ(boosters.Magnet->State(), State::Normal);
    boosters.OnSelect("ExtraTime");
    EXPECT_FALSE(StageManager::Instance().ExtraTimeUsed()) << "the clock waits for level 14";
}

TEST_F(BoostersTest, NoMagnetsLeftOffersThemAndTheFaceRedrawsAfterBuying) {
    // Level 12 is past the magnet's unlock, so the empty stock is what decides the face, and 200
    // coins are enough to buy more.
    game::Boosters& boosters = OpenBoosters(
        12, {{std::string(StageManager::MagnetKey), 0}, {std::string(StageManager::GoldCoinKey), 200}});
    EXPECT_EQ(boosters.Magnet->State(), State::Insufficient);
    boosters.OnSelect("Magnet");
    runtime.Advance(0.5);
    ASSERT_TRUE(IsOpen(game::PopupWidget::PROP_EXCHANGE));
    EXPECT_EQ(Exchange()->State(), Sale::Magnet);
    Exchange()->Exchange();
    runtime.Advance(0.5);
    EXPECT_EQ(StageManager::Instance().GetMagnet(), 3);
    // This is the same popup object as before the purchase, so its face has to change without
    // being opened again.
    EXPECT_EQ(boosters.Magnet->State(), State::Normal);
}

TEST_F(BoostersTest, TheMagnetTutorialShowsOnItsUnlockLevelAndContinueEndsIt) {
    game::Boosters& boosters = OpenBoosters(10);
    ASSERT_EQ(game::Tutorial::Current(), game::Tutorial::Step::PROP_MAGNET);
    game::Tutorial& tutorial = *game::Tutorial::Instance();
    engine::Transform* info = tutorial.BoosterPanel->GetTransform().Find("Tips/Info");
    EXPECT_EQ(info->GetGameObject().GetComponent<engine::Text>()->Value(),
              "Start the game with a Magnet to collect 8 goal items");
    // Fires the click event of the first button found in the panel, which stands for the continue
    // button. The tutorial then has no current step, and the magnet is left unselected.
    tutorial.BoosterPanel->GetComponentInChildren<engine::Button>()->OnClick().Invoke();
    EXPECT_FALSE(game::Tutorial::Current().has_value());
    EXPECT_EQ(boosters.Magnet->State(), State::Normal);
    EXPECT_EQ(boosters.ExtraTime->State(), State::Locked) << "the continue button unlocks nothing";
}

class UfoGaugeTest : public PropsFixture {
  protected:
    game::UFORush& Gauge() {
        Open("Home", 20, {}, 0.1);
        game::FindObjectsOfType<game::HomePage>().front()->OnStart();
        runtime.Advance(0.5);
        return *game::FindObjectsOfType<game::UFORush>().front();
    }
    // Returns the index of the active marker, which equals the step shown, or -1 when none is
    // active. More than one active marker fails the test.
    int Marker(game::UFORush& rush) {
        int shown = -1;
        for (size_t i = 0; i < rush.ufoIcoins.size(); ++i)
            if (rush.ufoIcoins[i]->GetGameObject().ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "one marker at a time";
                shown = static_cast<int>(i);
            }
        return shown;
    }
};

TEST_F(UfoGaugeTest, SetStepShowsTheStartAndMovesStepByStepInTweensOfAThirdOfASecond) {
    game::UFORush& rush = Gauge();
    // With equal start and target the gauge has nowhere to move and rests at step 2. One step
    // fills about a third: 0.33, 0.66, then 1.
    rush.SetStep(2, 2);
    runtime.Advance(1);
    EXPECT_FLOAT_EQ(rush.proccess->FillAmount(), 0.66f);
    EXPECT_EQ(Marker(rush), 2);

    // The start step must show at once, so it is checked before any time passes.
    rush.SetStep(0, 3);
    EXPECT_FLOAT_EQ(rush.proccess->FillAmount(), 0);
    EXPECT_EQ(Marker(rush), 0);
    struct Moment {
        double at;
        float low, high; // the fill lies between
        int marker;      // the marker of the step the gauge is moving to
    };
    // A 0.3 s pause, then three 0.3 s tweens.
    double now = 0;
    // The tweens run from 0.3 to 0.6 s, 0.6 to 0.9 s and 0.9 to 1.2 s. The middle rows look
    // halfway through each one and only ask that the fill lies between the two steps, so the
    // easing curve does not matter. The marker already shows the step being approached: at 0.75 s
    // it is 2, although the fill is below 0.66.
    const std::vector<Moment> moments{{0.25, 0, 0, 0},
                                      {0.45, 0.01f, 0.32f, 1},
                                      {0.75, 0.34f, 0.65f, 2},
                                      {1.05, 0.67f, 0.99f, 3},
                                      {1.3, 1, 1, 3}};
    for (const Moment& m : moments) {
        // The table holds times since the start while Advance takes a span, so the second row
        // advances 0.45 - 0.25 = 0.2 s. The rows must stay in rising order.
        runtime.Advance(m.at - now);
        now = m.at;
        SCOPED_TRACE(m.at);
        EXPECT_GE(rush.proccess->FillAmount(), m.low);
        EXPECT_LE(rush.proccess->FillAmount(), m.high);
        EXPECT_EQ(Marker(rush), m.marker);
    }
    // The gauge can also go back, from full to one third.
    rush.SetStep(3, 1);
    runtime.Advance(1);
    EXPECT_NEAR(rush.proccess->FillAmount(), 0.33f, 0.001f);
    EXPECT_EQ(Marker(rush), 1);
}

// Level 19 is one short of the level the Gauge helper opens; the lock stands in place of the UFO
// panel.
TEST_F(UfoGaugeTest, BelowLevelTwentyTheLockShowsAndTheGaugeStaysPut) {
    Open("Home", 19, {}, 0.1);
    game::FindObjectsOfType<game::HomePage>().front()->OnStart();
    runtime.Advance(0.5);
    engine::GameObject* popup = Popups().Find(game::PopupWidget::BOOSTERS_SELECT);
    EXPECT_TRUE(popup->GetTransform().Find("PopupBorder/Lock")->GetGameObject().ActiveSelf());
    EXPECT_FALSE(popup->GetTransform().Find("PopupBorder/UFOPanel")->GetGameObject().ActiveSelf());
}

} // namespace

namespace {

class UfoStepTest : public props_test::PropsFixture {
  protected:
    // Needs the Main scene open, since it takes the first level manager found.
    game::LevelManager& Manager() { return *game::FindObjectsOfType<game::LevelManager>().front(); }
};

TEST_F(UfoStepTest, AWinAtNineteenStartsTheRunAndLeavingFromThePauseEndsIt) {
    Open("Main", 19, {}, 2.0);
    // Calls the win handler directly instead of playing the level through.
    game::FindObjectsOfType<game::GoalManager>().front()->OnFinished();
    EXPECT_EQ(StageManager::Instance().UfoStep(), 1) << "the new level is 20";

    // Both ways out of the pause popup are tried: cancel quits and confirm restarts. Each pass
    // begins with a stored step of 3 in a new store, so the 0 at the end has to come from the
    // handler and not from the pass before.
    for (bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "restart");
        TearDown();
        settings = engine::SettingsStore::InMemory();
        Open("Main", 22, {{std::string(StageManager::UfoStepKey), 3}}, 2.0);
        if (quit)
            Manager().HandleCanle(game::PopupWidget::GAME_PAUSE, nullptr);
        else
            Manager().HandleChecked(game::PopupWidget::GAME_PAUSE, nullptr);
        EXPECT_EQ(StageManager::Instance().UfoStep(), 0);
    }
}

} // namespace
