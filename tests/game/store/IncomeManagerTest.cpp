/*
 * Checks when an interstitial may interrupt play and how its popup hands over to the advert. The
 * tests move the runtime's clock, ask for an interstitial, then read the popup list, the advert
 * network or the stored times. An accepted request opens the popup first and starts the advert
 * only after a delay, so the clock must advance before the network shows anything.
 */
#include "game/store/IncomeManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/GameEndPopUp.h"
#include "tests/game/store/AdFixture.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// Pacing with the scene's advert-break popup.
class IncomeManagerTest : public store_test::AdFixture {
  protected:
    IncomeManagerTest() {
        AddPopup(PopupWidget::AD_BREAK, BuildAdBreakPopup);
        income = engine::GameObject::Create("IncomeManager")->AddComponent<IncomeManager>();
        income->popupMananger = popups;
    }

    // Asks at "merge"; whether the advert break opened.
    bool Ask() {
        income->ShowInter("merge");
        return popups->IsOpen(PopupWidget::AD_BREAK);
    }
    // Lets a break run into its advert and closes the advert.
    void Finish() {
        // The extra 0.1 s carries the clock past the delay, so an opened break has reached its
        // advert before EndAdvert closes it.
        runtime.Advance(IncomeManager::kBreakDelay + 0.1);
        EndAdvert(engine::AdOutcome::Closed);
    }
    double Now() const { return engine::Time::RealtimeSinceStartup(); }

    IncomeManager* income = nullptr;
};

TEST_F(IncomeManagerTest, NoInterstitialInTheFirstTwoMinutesOfTheRun) {
    EXPECT_FALSE(Ask());
    runtime.Advance(119);
    EXPECT_FALSE(Ask());
    runtime.Advance(2);
    EXPECT_TRUE(Ask());
}

TEST_F(IncomeManagerTest, TheLastInterstitialAndTheLastRewardEachHoldTheNextBack) {
    struct Case {
        double interAgo, rewardAgo;
        bool opens;
    };
    // Brackets both limits: 119 s after an interstitial is refused and 121 s accepted; 62 s after
    // a reward is refused and 63.5 s accepted. The value 1000 keeps the other limit out of play.
    const Case cases[] = {
        {119, 1000, false}, {121, 64, true}, {1000, 62, false}, {121, 1000, true}, {1000, 63.5, true}};
    // Late enough that a time 1000 s ago is still positive, 100 s into the run.
    runtime.Advance(1100);
    for (const Case& c : cases) {
        network->InterReady(true); // the last one shown is used up
        income->inter_last_time = Now() - c.interAgo;
        income->reward_last_time = Now() - c.rewardAgo;
        EXPECT_EQ(Ask(), c.opens) << c.interAgo << " s after an interstitial, " << c.rewardAgo
                                  << " s after a reward";
        if (c.opens) {
            EXPECT_NEAR(income->inter_last_time, Now(), 1e-9);
        }
        Finish();
    }
}

TEST_F(IncomeManagerTest, AShownRewardCountsFromNow) {
    runtime.Advance(300);
    income->ShowReward();
    // The reward counts from 300 s, so 362 s is refused and 364 s accepted; the interstitial limit
    // has long passed by then.
    runtime.Advance(62);
    EXPECT_FALSE(Ask());
    runtime.Advance(2);
    EXPECT_TRUE(Ask());
}

TEST_F(IncomeManagerTest, TheBreakShowsPlainlyAndTheAdvertStartsSevenTenthsOfASecondLater) {
    runtime.Advance(130);
    ASSERT_TRUE(Ask());
    GameEndPopUp* frame = popups->Find(PopupWidget::AD_BREAK)->GetComponent<GameEndPopUp>();
    EXPECT_FALSE(engine::Tweens::IsTweening(&frame->PopupBorder->GetGameObject().GetTransform()))
        << "opened without animation";
    runtime.Advance(0.6);
    EXPECT_FALSE(network->AdShowing());
    EXPECT_TRUE(popups->IsOpen(PopupWidget::AD_BREAK));
    runtime.Advance(0.15);
    EXPECT_FALSE(popups->IsOpen(PopupWidget::AD_BREAK)) << "hidden at once as the advert starts";
    EXPECT_EQ(network->ShowingKind(), "interstitial");
    EXPECT_EQ(network->ShowingPosition(), "merge");
}

TEST_F(IncomeManagerTest, NoInterstitialReadyOpensNoBreakAndKeepsTheTime) {
    runtime.Advance(130);
    network->InterReady(false);
    EXPECT_FALSE(Ask());
    // A refused request must not write the time, or it would hold back the next one although
    // nothing was shown.
    EXPECT_EQ(income->inter_last_time, 0);
    runtime.Advance(1);
    EXPECT_FALSE(network->AdShowing());
}

TEST_F(IncomeManagerTest, WithoutABreakTemplateTheAdvertStillRuns) {
    popups->prefabs.clear();
    runtime.Advance(130);
    // Called directly because Ask reports on the popup, which cannot open here; the network shows
    // the result instead.
    income->ShowInter("next");
    runtime.Advance(IncomeManager::kBreakDelay + 0.1);
    EXPECT_EQ(network->ShowingPosition(), "next");
}

} // namespace
} // namespace game
