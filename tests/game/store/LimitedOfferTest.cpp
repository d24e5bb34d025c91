/*
 * Checks the sequence of timed offers and the popup that shows them. The manager chooses an offer
 * from the player's stage and the state of the last window, the player record keeps the offer's
 * name and start, and the popup and its countdown display them. Two kinds of time are used:
 * Advance runs the game for a moment, while Pass shifts the clock by hours or days.
 */
#include "tests/game/store/AdFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/scenes/PopupTemplates.h"
#include "game/store/LimitedCountDown.h"
#include "game/store/LimitedOfferManager.h"
#include "game/store/LimitedOfferPopup.h"

#include <string>

namespace {

using game::LimitedOfferManager;
using game::LimitedOfferPopup;
using game::PopupWidget;

constexpr double kDay = 24 * 3600;

class LimitedOfferTest : public store_test::AdFixture {
  protected:
    LimitedOfferTest() { AddPopup(PopupWidget::SPECIAL_OFFER, game::BuildLimitedOfferPopup); }

    // The record counts stages from zero, so stage 4 is stored as 3.
    void AtStage(int stage) { store.SetStage(stage - 1); }
    // The manager asked, as the home screen does when the shop is cancelled; then a frame.
    void Ask() {
        LimitedOfferManager::Instance().Popup(*popups);
        runtime.Advance(0.3);
    }
    void Pass(double seconds) { runtime.Manual()->ShiftSeconds(seconds); }
    // Null both when the popup was never created and when it exists but is closed, so one check
    // covers either case.
    LimitedOfferPopup* Shown() {
        engine::GameObject* popup = popups->Find(PopupWidget::SPECIAL_OFFER);
        return popup && popups->IsOpen(PopupWidget::SPECIAL_OFFER)
                   ? popup->GetComponentInChildren<LimitedOfferPopup>(true)
                   : nullptr;
    }
    void Close() {
        popups->PopHide(PopupWidget::SPECIAL_OFFER, false);
        runtime.Advance(0.1);
    }
    // Needs the popup open, since Shown() is dereferenced without a check.
    std::string Countdown() {
        auto* clock = Shown()->CownDown.Get()->GetComponent<game::LimitedCountDown>();
        return clock->CountdownText->Value();
    }
};

TEST_F(LimitedOfferTest, OffersComeInTurnFromStageFourEachInAWindowOfItsOwn) {
    AtStage(3);
    Ask();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(store.SpecialOfferType(), "");

    AtStage(4);
    struct Window {
        const char* product;
        const char* price;
    };
    for (const Window& w :
         {Window{"Special Offer", "$5.99"}, {"Special Offer 2", "$4.99"}, {"Special Offer 3", "$0.99"}}) {
        SCOPED_TRACE(w.product);
        // Read before Ask because Ask also advances the clock; the stored start must equal this
        // tick exactly.
        const int64_t opened = engine::Time::LocalTicks();
        Ask();
        ASSERT_NE(Shown(), nullptr);
        EXPECT_EQ(Shown()->ProductName(), w.product);
        EXPECT_EQ(Shown()->Price->Value(), w.price);
        EXPECT_EQ(store.SpecialOfferType(), w.product);
        EXPECT_EQ(settings->GetString(game::StageManager::LimitedStartKey, ""), std::to_string(opened));
        EXPECT_TRUE(store.LimitedContinued());
        Close();

        Pass(kDay); // one window at a time
        Ask();
        EXPECT_EQ(Shown(), nullptr);
        // Together with the day already passed this makes 48 hours and a little over a second,
        // just beyond the window, so the next round's Ask can open the next offer.
        Pass(kDay + 1);
        EXPECT_FALSE(store.LimitedContinued());
    }
    Pass(5 * kDay); // after the third, no more
    Ask();
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_EQ(store.SpecialOfferType(), "Special Offer 3");
}

TEST_F(LimitedOfferTest, TheCountdownShowsTheWindowsTimeLeftAndStopsWhenItEnds) {
    AtStage(4);
    Ask();
    ASSERT_NE(Shown(), nullptr);
    // Ask has already run 0.3 s, so this makes 1.05 s; 48 hours less one second reads 47:59:59.
    runtime.Advance(0.75); // one second after the window opened
    EXPECT_EQ(Countdown(), "47:59:59");
    store.SetLimitedStart(0); // as a purchase ends it
    runtime.Advance(1.0);
    EXPECT_EQ(Countdown(), "00:00:00");
}

TEST_F(LimitedOfferTest, ANameThatIsNoOfferShowsNothingToBuy) {
    // Opened without the manager, so no offer has been chosen for the popup to show.
    popups->PopUp(PopupWidget::SPECIAL_OFFER);
    LimitedOfferPopup::OpenOn(popups->Find(PopupWidget::SPECIAL_OFFER));
    runtime.Advance(0.3);
    LimitedOfferPopup& offer = *Shown();
    EXPECT_TRUE(offer.NoOffer->ActiveSelf());
    EXPECT_FALSE(offer.BuyButton->ActiveSelf());
    for (engine::GameObject* picture :
         {offer.SpecialOffer.Get(), offer.SpecialOffer2.Get(), offer.SpecialOffer3.Get()})
        EXPECT_FALSE(picture->ActiveSelf());
    // Setting the name on the open popup must refresh it in place: the notice goes, and the
    // matching picture and buy button appear.
    offer.ProductName("Special Offer 2");
    EXPECT_FALSE(offer.NoOffer->ActiveSelf());
    EXPECT_TRUE(offer.SpecialOffer2->ActiveSelf());
    EXPECT_TRUE(offer.BuyButton->ActiveSelf());
}

} // namespace
