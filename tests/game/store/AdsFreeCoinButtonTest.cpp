/*
 * Tests the daily free coins offered in the shop: a watched advert pays 10 coins and uses up one
 * of ten claims, and a countdown replaces the button when none are left. The tests claim through a
 * real button click with a scripted advert result, and move the manual clock to pass hours at
 * once. Coins and claims are read from the store, and the look from the button's own objects.
 */
#include "game/store/AdsFreeCoinButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/scenes/PopupTemplates.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/IncomeManager.h"
#include "tests/game/store/AdFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The shop's free-coins button; adverts end as soon as they start, as scripted.
class AdsFreeCoinButtonTest : public store_test::AdFixture {
  protected:
    // The shop is opened without animation, and one frame is run so that the button is set up
    // before a test reads it.
    AdsFreeCoinButtonTest() {
        AddPopup(PopupWidget::SHOPPING, BuildShopPopup);
        shop = popups->PopUp(PopupWidget::SHOPPING, false);
        free = shop->GetComponentInChildren<AdsFreeCoinButton>();
        runtime.Step();
    }

    // Taps the button with an advert ready that ends this way.
    void Claim(engine::AdOutcome outcome = engine::AdOutcome::Watched) {
        network->RewardReady(true);
        network->ScriptedOutcome(outcome);
        free->GetGameObject().GetComponent<engine::Button>()->Click();
        runtime.Step();
        runtime.Step();
    }
    // Both pictures are checked, so a button caught showing both or neither does not count as
    // available.
    bool Available() const { return free->Normal->ActiveSelf() && !free->Disable->ActiveSelf(); }

    engine::GameObject* shop = nullptr;
    AdsFreeCoinButton* free = nullptr;
};

TEST_F(AdsFreeCoinButtonTest, TenClaimsADayFromTheFirstThenTheCountdownUntilTheyComeBack) {
    const int coins = store.GetGoldCoin();
    EXPECT_TRUE(Available());
    EXPECT_EQ(free->number->Value(), "10");
    Claim();
    EXPECT_EQ(store.GetGoldCoin(), coins + 10);
    EXPECT_EQ(free->number->Value(), "9");
    // Tells the first claim from the last as the start of the 24-hour window. With two hours gone,
    // 22 remain, and after the short wait the timer reads 21:59. Counted from the tenth claim it
    // would read 23:59.
    runtime.Manual()->ShiftSeconds(2 * 3600); // the window counts from the first claim
    for (int claim = 2; claim <= 9; ++claim)
        Claim();
    EXPECT_TRUE(Available());
    Claim();
    EXPECT_EQ(store.GetGoldCoin(), coins + 100);
    EXPECT_EQ(store.AdsFreeCoinCount(), 0);
    EXPECT_FALSE(free->Normal->ActiveSelf());
    EXPECT_TRUE(free->Disable->ActiveSelf());
    runtime.Advance(1.1);
    EXPECT_EQ(free->Timer->Value().substr(0, 5), "21:59");
    EXPECT_EQ(IncomeManager::Instance()->reward_last_time, 0) << "free coins do not hold interstitials back";

    Claim(); // used up: no advert, no coins
    EXPECT_EQ(network->ShowingKind(), "");
    EXPECT_EQ(store.GetGoldCoin(), coins + 100);

    // One second past the 22 hours that were left, so the window is over and all ten claims are
    // back.
    runtime.Manual()->ShiftSeconds(22 * 3600 + 1);
    runtime.Advance(1.1);
    EXPECT_EQ(store.AdsFreeCoinCount(), 10);
    EXPECT_TRUE(Available());
    EXPECT_EQ(free->number->Value(), "10");
}

TEST_F(AdsFreeCoinButtonTest, AClosedAdvertGivesNothingAndNoAdvertMeansLoading) {
    const int coins = store.GetGoldCoin();
    // Closing the advert early pays nothing and does not use up a claim either.
    Claim(engine::AdOutcome::Closed);
    EXPECT_EQ(store.GetGoldCoin(), coins);
    EXPECT_EQ(store.AdsFreeCoinCount(), 10);

    network->RewardReady(false);
    // Clicked directly because Claim would make an advert ready again.
    free->GetGameObject().GetComponent<engine::Button>()->Click();
    auto* look = free->GetGameObject().GetComponent<ButtonStateManager>();
    EXPECT_EQ(look->State(), ButtonState::LOADING);
    EXPECT_TRUE(look->loading->ActiveSelf());
    EXPECT_EQ(store.AdsFreeCoinCount(), 10);
}

} // namespace
} // namespace game
