/*
 * Checks the star reward popup: the running multiplier, a plain claim, a claim multiplied by
 * watching an advert, and the purchase that removes adverts. Tests click the popup's buttons,
 * answer the local advert or purchase sheet, and step the runtime so that delayed parts can
 * happen. Results are read from the tally in MonoUtils::StarReward, the chest count in the store
 * and the obtain_star events in StatisticsController. The tally and the events are shared beyond
 * one test, so the fixture sets or clears them before opening the popup.
 */
#include "game/home/MultiReward.h"

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorCallback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalPurchaseService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/StatisticsController.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/IncomeManager.h"
#include "game/store/PlyxIAPManager.h"
#include "tests/game/store/AdFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace game {
namespace {

// The star-reward popup of the scenes, opened with 7 stars won.
class MultiRewardTest : public store_test::AdFixture {
  protected:
    MultiRewardTest() {
        AddPopup(PopupWidget::MULTI_REWARD, BuildMultiRewardPopup);
        // The tally is set before PopUp, because the label must already show these stars when the
        // popup opens. Clearing the recent events lets Obtained() list only what this test
        // reports.
        MonoUtils::StarReward = 7;
        StatisticsController::Instance().ClearRecent();
        popup = popups->PopUp(PopupWidget::MULTI_REWARD);
        reward = popup->GetComponent<MultiReward>();
        runtime.Advance(0.5);
    }
    // The tally is static and would otherwise carry its stars into the next test.
    ~MultiRewardTest() override { MonoUtils::StarReward = 0; }

    engine::Animator& Animation() const { return *reward->Gamification->GetComponent<engine::Animator>(); }
    // Hands a text to the animator callback directly, so a test can pick the multiple without
    // waiting for the animation to reach it.
    void Multiplier(const std::string& text) const {
        reward->Gamification->GetComponent<engine::AnimatorCallback>()->AnimatorTrigger(text);
    }
    std::string Shown() const { return reward->StarQuatity->Value(); }
    bool ButtonsUsable() const {
        return reward->ClaimButton->Interactable() && reward->AdClaimButton->Interactable();
    }
    // The stars reported as obtained, in order.
    static std::vector<int> Obtained() {
        std::vector<int> stars;
        for (const auto& event : StatisticsController::Instance().Recent())
            if (event["event"] == "obtain_star")
                stars.push_back(event["quatity"].get<int>());
        return stars;
    }
    // Finds the look of the advert button by its path in the popup; the path must resolve, as the
    // result is dereferenced.
    ButtonStateManager& DoubleLook() const {
        return *popup->GetTransform()
                    .Find(MultiReward::kDoublePath)
                    ->GetGameObject()
                    .GetComponent<ButtonStateManager>();
    }

    engine::GameObject* popup = nullptr;
    MultiReward* reward = nullptr;
};

TEST_F(MultiRewardTest, TheAnimationRunsTheMultiplierUpAndDown) {
    std::set<std::string> seen;
    std::vector<int> multiples;
    for (int frame = 0; frame < 240; ++frame) {
        runtime.Step();
        seen.insert(reward->MultipleText->Value());
        // Only changes are recorded. A multiple held over many frames is a single entry, so the
        // entry after 5 is the next value the animation chose.
        if (multiples.empty() || multiples.back() != reward->multiple)
            multiples.push_back(reward->multiple);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"X 2", "X 3", "X 4", "X 5"}));
    EXPECT_NE(std::find(multiples.begin(), multiples.end(), 5), multiples.end());
    const auto five = std::find(multiples.begin(), multiples.end(), 5);
    // The run must last beyond the 5, or there would be no following entry to read.
    ASSERT_NE(five + 1, multiples.end());
    EXPECT_EQ(*(five + 1), 4) << "after 5 it counts down again";

    Multiplier("4");
    EXPECT_EQ(reward->multiple, 4);
    EXPECT_EQ(reward->MultipleText->Value(), "X 4");
    Multiplier("lots");
    EXPECT_EQ(reward->multiple, 4) << "a text that is no number is ignored";
}

TEST_F(MultiRewardTest, APlainClaimSendsTheStarsToTheChestAndCloses) {
    EXPECT_EQ(Shown(), "7");
    std::vector<PopupWidget> closed;
    // Every close is collected, so the comparison below also catches a second close or one of
    // another popup.
    popups->OnClose.AddListener([&](PopupWidget widget, engine::GameObject*) { closed.push_back(widget); });
    const int before = store.GetChestStar();
    reward->ClaimButton->Click();
    // The chest is credited within the click itself, before any frame runs.
    EXPECT_EQ(store.GetChestStar(), before + 7);
    EXPECT_EQ(Obtained(), std::vector<int>{7});
    // Both buttons go off at once, so the same stars cannot be claimed again while the popup
    // closes.
    EXPECT_FALSE(ButtonsUsable());
    runtime.Advance(0.5);
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(closed, std::vector<PopupWidget>{PopupWidget::MULTI_REWARD});
    EXPECT_EQ(MonoUtils::StarReward, 7) << "the chest clears the tally after its own flight";
}

TEST_F(MultiRewardTest, AnAdvertWatchedAtXThreeGivesTwentyOneAndFliesTheFourteenExtra) {
    const int before = store.GetChestStar();
    // Seven stars at X 3 make 21, of which 14 are extra.
    Multiplier("3");
    reward->AdClaimButton->Click();
    EXPECT_FALSE(Animation().Enabled()) << "the multiplier stands still once chosen";
    EXPECT_FALSE(ButtonsUsable());
    // The two advances bracket the delay: 0.05 s before its end no advert shows, 0.05 s after it
    // one does.
    runtime.Advance(MultiReward::kAdDelay - 0.05);
    EXPECT_FALSE(network->AdShowing());
    runtime.Advance(0.1);
    ASSERT_EQ(network->ShowingKind(), "rewarded");
    EXPECT_EQ(network->ShowingPosition(), "MulitReward");
    EXPECT_EQ(reward->multiple, 3);

    EndAdvert(engine::AdOutcome::Watched);
    runtime.Advance(0.05);
    EXPECT_EQ(MonoUtils::StarReward, 21);
    EXPECT_EQ(store.GetChestStar(), before + 21) << "the chest gets the whole tally at once";
    // One event carries the full 21, rather than 7 followed by 14.
    EXPECT_EQ(Obtained(), std::vector<int>{21});
    // The time of the reward is kept on the real-time clock, so it is compared with that and not
    // with game time.
    EXPECT_NEAR(IncomeManager::Instance()->reward_last_time, engine::Time::RealtimeSinceStartup(), 0.1);

    // The extra 14 fly in and count the label up from 7.
    std::set<int> counted;
    // The label is sampled at each check until it reads 21, with a limit of five seconds. The set
    // is ordered, so its first entry is the lowest number shown and proves that counting began at
    // 7.
    ASSERT_TRUE(runtime.AdvanceUntil(
        [&] {
            counted.insert(std::stoi(Shown()));
            return Shown() == "21";
        },
        5));
    EXPECT_GT(counted.size(), 3u) << "the label counts up star by star";
    EXPECT_EQ(*counted.begin(), 7);
    EXPECT_TRUE(popup->ActiveSelf());
    // The close delay is waited out after the label has reached its total, with half a second more
    // for closing.
    runtime.Advance(MultiReward::kCloseDelay + 0.5);
    EXPECT_FALSE(popup->ActiveSelf());
    EXPECT_EQ(Shown(), "21");
    EXPECT_EQ(store.GetChestStar(), before + 21);
}

TEST_F(MultiRewardTest, NoAdvertReadyLeavesThePopupUsableAndTheDoubleButtonLoading) {
    network->RewardReady(false);
    reward->AdClaimButton->Click();
    EXPECT_TRUE(Animation().Enabled());
    EXPECT_TRUE(ButtonsUsable());
    EXPECT_EQ(DoubleLook().State(), ButtonState::LOADING);
    EXPECT_FALSE(DoubleLook().normal->ActiveSelf());
    EXPECT_TRUE(DoubleLook().loading->ActiveSelf());
    // A further second shows that the click left no delayed advert behind.
    runtime.Advance(1);
    EXPECT_FALSE(network->AdShowing());
    EXPECT_EQ(MonoUtils::StarReward, 7);
}

TEST_F(MultiRewardTest, AnAdvertClosedEarlyGrantsNothing) {
    const int before = store.GetChestStar();
    reward->AdClaimButton->Click();
    runtime.Advance(MultiReward::kAdDelay + 0.1);
    EndAdvert(engine::AdOutcome::Closed);
    runtime.Advance(0.1);
    // The click had stopped the animation and switched both buttons off; an advert that pays
    // nothing must give them back.
    EXPECT_TRUE(Animation().Enabled());
    EXPECT_TRUE(ButtonsUsable());
    EXPECT_EQ(MonoUtils::StarReward, 7);
    EXPECT_EQ(store.GetChestStar(), before);
    EXPECT_TRUE(Obtained().empty());
    EXPECT_TRUE(popup->ActiveSelf());
}

TEST_F(MultiRewardTest, AdvertRemovalIsBoughtOnTheStoreSheetAndOnlyWhenAccepted) {
    engine::LocalPurchaseService purchases;
    PlyxIAPManager::Service(&purchases);
    ButtonStateManager& look = *reward->AdRemove->GetComponent<ButtonStateManager>();
    ASSERT_TRUE(reward->AdRemove->ActiveSelf());
    // The cancelled round comes first, because a completed purchase hides the button that both
    // rounds need.
    for (const bool buy : {false, true}) {
        SCOPED_TRACE(buy ? "bought" : "cancelled");
        reward->AdRemoveClick();
        EXPECT_EQ(purchases.SheetProduct(), "RemoveAds");
        EXPECT_EQ(look.State(), ButtonState::LOADING);
        ASSERT_TRUE(purchases.AnswerSheet(buy));
        runtime.Advance(0.1);
        EXPECT_EQ(ads->AdRemoved(), buy);
        // The loading look ends with either answer; only the button's visibility tells the two
        // apart.
        EXPECT_EQ(look.State(), ButtonState::NORMAL);
        EXPECT_EQ(reward->AdRemove->ActiveSelf(), !buy);
    }
    // The service is a local of this test, so the manager must let go of the pointer before it is
    // destroyed.
    PlyxIAPManager::Service(nullptr);
}

} // namespace
} // namespace game
