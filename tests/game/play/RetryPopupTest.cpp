/*
 * Plays the popup shown when time runs out, with its ways to go on or give up: a free retry for a
 * watched advert, a retry for coins, an advert revive, and closing. The tests open it at a chosen
 * stage, script the advert network or set the coins, and click. They then compare the recorded
 * answers, the logged clock and coin events, the stored values and the popup's layout. Several
 * tests open the popup repeatedly on one fixture, so rows that leave it open hide it before the
 * next opening.
 */
#include "tests/game/play/RevivePopupFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/CheckPoint.h"
#include "game/play/OneMoreChange.h"
#include "game/play/RetryPopup.h"
#include "game/store/ButtonStateManager.h"

namespace {

using game::MonoUtils;
using game::PopupWidget;
using game::RetryPopup;
using game::UBusEventType;

class RetryPopupTest : public play_test::RevivePopupFixture {
  protected:
    RetryPopup* OpenRetry() {
        popup = Open(PopupWidget::LEVEL_TIMEOUT);
        return popup->GetComponent<RetryPopup>();
    }
    float BorderHeight() const { return engine::RectTransform::Of(*Child(popup, "PopupBorder")).Size().y; }
    // Offset of the lower edge from the window's anchor: the pivot's share of the size is taken
    // off the anchored position. It is 550 with the free retry button and 320 without.
    float WindowBottom() const {
        const engine::RectTransform& window = engine::RectTransform::Of(*Child(popup, "PopupBorder/Window"));
        return window.AnchoredPosition().y - window.SizeDelta().y * window.Pivot().y;
    }
    // The upper edge adds the rest of the size, so top minus bottom always equals SizeDelta().y.
    float WindowTop() const {
        const engine::RectTransform& window = engine::RectTransform::Of(*Child(popup, "PopupBorder/Window"));
        return window.AnchoredPosition().y + window.SizeDelta().y * (1 - window.Pivot().y);
    }
    // 0 shows the offer. The content moves to negative x to bring in the panel that lists the
    // losses.
    float ContentX() const {
        return engine::RectTransform::Of(*Child(popup, "PopupBorder/Window/Content")).AnchoredPosition().x;
    }
    game::ButtonState DailyFreeState() const {
        return Child(popup, "PopupBorder/DailyFree")->GetComponent<game::ButtonStateManager>()->State();
    }

    engine::GameObject* popup = nullptr;
};

TEST_F(RetryPopupTest, FiveFreeRetriesPerLaunchThenTheCoinLayout) {
    AtStage(6);
    network->ScriptedOutcome(engine::AdOutcome::Watched);
    // The badge shows the tries left before the click, from 5 down to 1, and each watched advert
    // lowers the stored count by one, from 5 to 4 the first time.
    for (int left = 5; left > 0; --left) {
        RetryPopup* retry = OpenRetry();
        EXPECT_EQ(retry->Model(), RetryPopup::RetryModel::DAILY_FREE);
        EXPECT_FLOAT_EQ(BorderHeight(), 1326);
        EXPECT_FLOAT_EQ(WindowBottom(), 550);
        EXPECT_EQ(Child(popup, "PopupBorder/DailyFree/Normal/Badge/DailyFreeAmount")
                      ->GetComponent<engine::Text>()
                      ->Value(),
                  std::to_string(left));
        EXPECT_TRUE(Child(popup, "PopupBorder/DailyFree")->ActiveSelf());
        // An advert has to be ready before the click, or the button would only switch to its
        // loading state.
        LoadAdvert();
        Click(popup, "PopupBorder/DailyFree");
        runtime.Advance(0.5);
        ASSERT_EQ(answers.back(), "checked LEVEL_TIMEOUT") << left;
        EXPECT_FALSE(popup->ActiveSelf());
        EXPECT_EQ(MonoUtils::DailyFreeCount, left - 1);
    }
    EXPECT_EQ(answers.size(), 5u);
    EXPECT_EQ(log->Count(UBusEventType::TIME_START), 5) << "each bought minute restarts the clock";
    EXPECT_FALSE(MonoUtils::DailyFree);

    RetryPopup* retry = OpenRetry();
    EXPECT_EQ(retry->Model(), RetryPopup::RetryModel::COIN);
    // Without the free button the border is 230 lower, 1326 to 1096, and the window's lower offset
    // shrinks by the same 230, 550 to 320. This is why its top can stay in place.
    EXPECT_FLOAT_EQ(BorderHeight(), 1096);
    EXPECT_FLOAT_EQ(WindowBottom(), 320);
    EXPECT_FLOAT_EQ(WindowTop(), -190) << "the window keeps its top";
    EXPECT_FALSE(Child(popup, "PopupBorder/DailyFree")->ActiveSelf());
}

TEST_F(RetryPopupTest, AFreeRetryNeedsAWatchedAdvertAndWaitsForOne) {
    AtStage(6);
    OpenRetry();
    // With no advert ready, the click puts the button into its loading state and gives no answer.
    // The button returns to normal by itself once an advert arrives.
    network->RewardReady(false);
    Click(popup, "PopupBorder/DailyFree");
    EXPECT_EQ(DailyFreeState(), game::ButtonState::LOADING);
    EXPECT_TRUE(Child(popup, "PopupBorder/DailyFree/Loading")->ActiveSelf());
    LoadAdvert();
    EXPECT_EQ(DailyFreeState(), game::ButtonState::NORMAL) << "an advert became ready";

    network->ScriptedOutcome(engine::AdOutcome::Closed);
    Click(popup, "PopupBorder/DailyFree");
    runtime.Advance(0.5);
    EXPECT_TRUE(answers.empty()) << "closed early: nothing granted";
    // An advert closed early does not use up a try either.
    EXPECT_EQ(MonoUtils::DailyFreeCount, 5);
    EXPECT_TRUE(popup->ActiveSelf());
}

TEST_F(RetryPopupTest, RetryingForCoinsTakesAHundredOrOpensTheShop) {
    struct Case {
        int coins;
        bool bought;
    };
    // The two sides of the price: 99 coins stay untouched and open the shop, while 100 are just
    // enough and leave 0.
    for (const Case c : {Case{99, false}, Case{100, true}}) {
        answers.clear();
        game::StatisticsController::Instance().ClearRecent();
        AtStage(6);
        stages->SetGoldCoin(c.coins);
        // Shop openings are compared as a difference from here, so those of an earlier row do not
        // count.
        const long shops = log->Count(UBusEventType::POPUP_SHOP);
        RetryPopup* retry = OpenRetry();
        Click(popup, "PopupBorder/Coins");
        runtime.Advance(0.5);
        EXPECT_EQ(stages->GetGoldCoin(), c.bought ? 0 : 99) << c.coins;
        EXPECT_EQ(log->Count(UBusEventType::POPUP_SHOP) - shops, c.bought ? 0 : 1) << c.coins;
        EXPECT_EQ(retry->Retryed(), c.bought);
        EXPECT_EQ(popup->ActiveSelf(), !c.bought) << "short of coins the popup stays under the shop";
        const auto consumed = Sent("consume_coin");
        if (c.bought) {
            EXPECT_EQ(answers, std::vector<std::string>{"checked LEVEL_TIMEOUT"});
            ASSERT_EQ(consumed.size(), 1u);
            // Compares the whole text, so the order of the fields counts as well as their values.
            EXPECT_EQ(
                consumed[0].dump(),
                R"({"event":"consume_coin","product_type":"TIMEOUT","coin_num":100,"origin":"","stage":6})");
        } else {
            EXPECT_TRUE(answers.empty());
            EXPECT_TRUE(consumed.empty());
            // This row ends with the popup still open, so it is hidden before the next row opens
            // it.
            manager->PopHide(PopupWidget::LEVEL_TIMEOUT, false);
        }
    }
}

TEST_F(RetryPopupTest, TheFirstCloseShowsTheLossOnlyWhenSomethingIsAtStake) {
    struct Case {
        int stage, ufoStep, tally;
        bool slides;
    };
    // Stars lead to the loss panel at stage 12, while a UFO step does so at stage 22 but not at
    // 12. This is why the last row closes at once despite its step of 2.
    const std::vector<Case> cases{{12, 0, 0, false}, {12, 0, 3, true}, {22, 2, 0, true}, {12, 2, 0, false}};
    for (const Case& c : cases) {
        const std::string name = "stage " + std::to_string(c.stage) + " tally " + std::to_string(c.tally);
        answers.clear();
        AtStage(c.stage, c.ufoStep);
        MonoUtils::StarReward = c.tally;
        // Stored so that its disappearance at the end shows that giving up discards the saved
        // board.
        stages->SaveCheckPoint(game::CheckPoint{});
        ASSERT_TRUE(settings->HasKey(game::StageManager::CheckPointKey));
        RetryPopup* retry = OpenRetry();
        EXPECT_FLOAT_EQ(ContentX(), 0) << name;
        // The close button stays hidden for this long after opening, so an earlier click would not
        // find it showing.
        runtime.Advance(RetryPopup::kCloseDelay);
        Click(popup, "PopupBorder/Close");
        if (c.slides) {
            // A look halfway, 0.25 s in, must find the content between its two resting places.
            // After another 0.3 s it has to stand exactly at the loss panel.
            runtime.Advance(0.25);
            EXPECT_LT(ContentX(), -100) << name;
            EXPECT_GT(ContentX(), -800) << name << ": it slides, it does not jump";
            runtime.Advance(0.3);
            EXPECT_FLOAT_EQ(ContentX(), RetryPopup::kLossPanelX) << name;
            EXPECT_TRUE(answers.empty()) << name;
            EXPECT_EQ(MonoUtils::StarReward, c.tally);
            // The first click only showed the loss and left the stars alone. The second one gives
            // up and answers the level.
            Click(popup, "PopupBorder/Close");
        }
        runtime.Advance(0.5);
        EXPECT_EQ(answers, std::vector<std::string>{"close LEVEL_TIMEOUT"}) << name;
        // The count does not carry over from row to row: every row that slides ends at 2, not at a
        // growing total.
        EXPECT_EQ(retry->CloseCount(), c.slides ? 2 : 1);
        EXPECT_FALSE(popup->ActiveSelf()) << name;
        EXPECT_EQ(MonoUtils::StarReward, 0) << name;
        EXPECT_FALSE(settings->HasKey(game::StageManager::CheckPointKey)) << name;
        EXPECT_EQ(log->Count(UBusEventType::TIME_START), 0) << name << ": giving up leaves the clock stopped";
    }
}

TEST_F(RetryPopupTest, TheLossPanelPlacesTheUfoBesideTheStars) {
    struct Case {
        int stage, ufoStep, tally;
        bool ufo, stars;
        float ufoX, starsX;
    };
    // With both at stake, the UFO stands at -150 and the stars at 150. One of them alone is
    // centred at 0. A hidden item's position is not checked, so its 0 is only a filler. The last
    // row shows that stage 22 without a UFO step has no UFO to lose.
    const std::vector<Case> cases{{22, 2, 4, true, true, -150, 150},
                                  {22, 2, 0, true, false, 0, 0},
                                  {12, 0, 3, false, true, 0, 0},
                                  {22, 0, 3, false, true, 0, 0}};
    for (const Case& c : cases) {
        const std::string name = "stage " + std::to_string(c.stage) + " step " + std::to_string(c.ufoStep) +
                                 " tally " + std::to_string(c.tally);
        AtStage(c.stage, c.ufoStep);
        MonoUtils::StarReward = c.tally;
        OpenRetry();
        auto* loss = popup->GetComponentInChildren<game::OneMoreChange>(true);
        ASSERT_NE(loss, nullptr);
        EXPECT_EQ(loss->Quantity->Value(), std::to_string(c.tally)) << name;
        EXPECT_EQ(loss->UFO->ActiveSelf(), c.ufo) << name;
        EXPECT_EQ(loss->Stars->ActiveSelf(), c.stars) << name;
        if (c.ufo) {
            EXPECT_FLOAT_EQ(engine::RectTransform::Of(*loss->UFO).AnchoredPosition().x, c.ufoX) << name;
        }
        if (c.stars) {
            EXPECT_FLOAT_EQ(engine::RectTransform::Of(*loss->Stars).AnchoredPosition().x, c.starsX) << name;
        }
        ASSERT_EQ(loss->Icoins.size(), 4u);
        // Exactly one of the four icons is on, the one whose index equals the step: step 2 lights
        // the third.
        for (int step = 0; step < 4; ++step)
            EXPECT_EQ(loss->Icoins[static_cast<size_t>(step)]->GetGameObject().ActiveSelf(),
                      step == c.ufoStep)
                << name << " icon " << step;
        EXPECT_TRUE(loss->Heart->ActiveSelf()) << "a life is at stake";
        manager->PopHide(PopupWidget::LEVEL_TIMEOUT, false);
    }
    // Done after the loop, because every row there expects the heart to show.
    stages->SetLifeNoLimited(1);
    OpenRetry();
    EXPECT_FALSE(popup->GetComponentInChildren<game::OneMoreChange>(true)->Heart->ActiveSelf())
        << "no life is lost while lives are unlimited";
}

TEST_F(RetryPopupTest, TheCloseButtonComesBackOneAndAHalfSecondsAfterEachLayout) {
    AtStage(6);
    RetryPopup* retry = OpenRetry(); // 0.3 s in
    engine::GameObject* close = Child(popup, "PopupBorder/Close");
    // 0.3 s and 1.1 s make 1.4 s, just short of the delay of 1.5 s. The next 0.2 s bring it to 1.6
    // s, just past it.
    runtime.Advance(1.1);
    EXPECT_FALSE(close->ActiveSelf());
    runtime.Advance(0.2);
    EXPECT_TRUE(close->ActiveSelf());

    // Setting a layout hides the button again and starts the wait anew.
    retry->Model(RetryPopup::RetryModel::COIN);
    EXPECT_FALSE(close->ActiveSelf());
    runtime.Advance(0.7);
    retry->Model(RetryPopup::RetryModel::DAILY_FREE);
    // 2.0 s have passed since the coin layout but only 1.3 s since the free one. A timer left over
    // from the coin layout would have shown the button by now.
    runtime.Advance(1.3);
    EXPECT_FALSE(close->ActiveSelf()) << "the latest layout counts";
    runtime.Advance(0.3);
    EXPECT_TRUE(close->ActiveSelf());
}

TEST_F(RetryPopupTest, TheAdvertReviveAsksTheLevelAndLeavesThePopupOpen) {
    AtStage(6);
    OpenRetry();
    Click(popup, "PopupBorder/AdsRevive");
    runtime.Advance(0.5);
    // The same "canle" that closes the pause popup for home leaves this popup open.
    EXPECT_EQ(answers, std::vector<std::string>{"canle LEVEL_TIMEOUT"});
    EXPECT_TRUE(popup->ActiveSelf()) << "the level hides it after the advert";
    // What the level does when no advert is ready.
    auto* button = Child(popup, "PopupBorder/AdsRevive")->GetComponent<game::ButtonStateManager>();
    ASSERT_NE(button, nullptr);
    // Set by hand here, as no level runs in this test. It checks only that the button swaps its
    // normal face for the loading one.
    button->State(game::ButtonState::LOADING);
    EXPECT_TRUE(Child(popup, "PopupBorder/AdsRevive/Loading")->ActiveSelf());
    EXPECT_FALSE(Child(popup, "PopupBorder/AdsRevive/Normal")->ActiveSelf());
}

TEST_F(RetryPopupTest, AdvertCoinsAreStoredReportedAndFlown) {
    AtStage(6);
    stages->SetGoldCoin(40);
    engine::Image* counter = game::kit::Panel(canvas->GetGameObject(), "CoinCounter", {0.5f, 1}, {0, -80},
                                              {80, 80}, game::kit::palette::Gold);
    // The flying coins need a place to land. The counter belongs to this test's canvas, so the
    // global pointer is cleared again at the end.
    MonoUtils::CoinTarget = &counter->Rect();
    RetryPopup* retry = OpenRetry();
    // Opening the popup has already logged one GOLD_SHOW, so the count is taken afterwards to see
    // whether the coins add another.
    const long showsBefore = log->Count(UBusEventType::GOLD_SHOW);
    network->ScriptedOutcome(engine::AdOutcome::Watched);
    LoadAdvert();
    retry->AddCoin("LEVEL_TIMEOUT");
    runtime.Advance(4);
    // The advert pays 10 coins, so 40 become 50. It also uses up one of the five daily tries.
    EXPECT_EQ(stages->GetGoldCoin(), 50);
    EXPECT_EQ(MonoUtils::DailyFreeCount, 4);
    const auto obtained = Sent("obtain_coin");
    ASSERT_EQ(obtained.size(), 1u);
    EXPECT_EQ(obtained[0]["product_type"], "TIMEOUT");
    EXPECT_EQ(obtained[0]["coin_num"], 10);
    // Ten coins give ten GOLD_ADD events but a single GOLD_UPDATE.
    EXPECT_EQ(log->Count(UBusEventType::GOLD_ADD), 10);
    EXPECT_EQ(log->Count(UBusEventType::GOLD_UPDATE), 1);
    EXPECT_EQ(log->Count(UBusEventType::GOLD_SHOW), showsBefore);
    EXPECT_TRUE(answers.empty()) << "coins buy no time by themselves";
    MonoUtils::CoinTarget = nullptr;
}

TEST_F(RetryPopupTest, OpeningStopsTheClockAndShowsTheCoins) {
    AtStage(6);
    OpenRetry();
    EXPECT_EQ(log->Count(UBusEventType::GOLD_SHOW), 1);
    EXPECT_EQ(log->Count(UBusEventType::TIME_STOP), 1);
    // Hiding the popup from outside takes the coin display away but does not restart the clock.
    // That is left to a retry that was granted.
    manager->PopHide(PopupWidget::LEVEL_TIMEOUT, false);
    EXPECT_EQ(log->Count(UBusEventType::GOLD_HIDE), 1);
    EXPECT_EQ(log->Count(UBusEventType::TIME_START), 0) << "nothing was bought";
}

} // namespace
