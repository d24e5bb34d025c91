/*
 * Checks the lucky gift popup in two parts: the odds and amounts of its rolls, and the timed
 * animation that opens the box. The fixture builds the popup and lets it run for half a second
 * before each test. The opening test advances the runtime by the popup's own time constants and
 * reads positions, scales and visibility after each phase. Each phase starts where the previous
 * advance ended, so changing one wait moves every check after it.
 */
#include "game/home/LuckyReward.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/PopupTemplates.h"
#include "tests/game/store/AdFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace game {
namespace {

class LuckyRewardTest : public store_test::AdFixture {
  protected:
    LuckyRewardTest() {
        AddPopup(PopupWidget::LUCKY_REWARD, BuildLuckyRewardPopup);
        popup = popups->PopUp(PopupWidget::LUCKY_REWARD);
        lucky = popup->GetComponent<LuckyReward>();
        runtime.Advance(0.5);
    }

    // How often each reward came up in rolls at a stage.
    std::map<RewardType, int> Rolls(int stage, int rolls) {
        // The store is set one below the stage asked for, so Rolls(8, ...) stores 7.
        store.SetStage(stage - 1);
        std::map<RewardType, int> seen;
        for (int i = 0; i < rolls; ++i) {
            lucky->Roll();
            // One roll gives exactly one kind of reward, which is why the first entry can be read
            // as the whole result.
            EXPECT_EQ(lucky->Reward().size(), 1u);
            const auto& [type, amount] = *lucky->Reward().begin();
            EXPECT_EQ(amount, type == RewardType::GOLDCOIN ? 10 : type == RewardType::HINT ? 3 : 1);
            ++seen[type];
        }
        return seen;
    }
    engine::GameObject& Child(engine::RectTransform* parent, const char* name) const {
        return parent->GetTransform().Find(name)->GetGameObject();
    }

    engine::GameObject* popup = nullptr;
    LuckyReward* lucky = nullptr;
};

TEST_F(LuckyRewardTest, BelowLevelEightTheGiftIsCoinsOrHintsNeverAShuffle) {
    // A fixed seed repeats the same rolls on every run, so the tolerances below cannot fail now
    // and then by chance.
    engine::Random::Seed(20261225);
    for (int stage : {1, 5, 7}) {
        std::map<RewardType, int> seen = Rolls(stage, 2000);
        // Indexing the map adds a zero for a type that never came up, so a missing shuffle
        // compares as 0.
        EXPECT_EQ(seen[RewardType::SHUFFLE], 0) << "stage " << stage;
        // Coins are expected in 1600 of 2000 rolls, and the tolerance accepts 1520 to 1680.
        EXPECT_NEAR(seen[RewardType::GOLDCOIN] / 2000.0, 0.8, 0.04) << "stage " << stage;
        EXPECT_EQ(seen[RewardType::GOLDCOIN] + seen[RewardType::HINT], 2000);
    }
    // From level 8 a fifth of the non-coin gifts are shuffles: 4 % of all.
    std::map<RewardType, int> seen = Rolls(8, 4000);
    EXPECT_NEAR(seen[RewardType::GOLDCOIN] / 4000.0, 0.8, 0.03);
    // A fifth of the remaining 20 % is 4 %, or 160 of 4000 rolls; 100 to 220 pass.
    EXPECT_NEAR(seen[RewardType::SHUFFLE] / 4000.0, 0.04, 0.015);
}

TEST_F(LuckyRewardTest, OpeningDropsTheBoxRaisesTheRewardAndEndsOnce) {
    engine::RectTransform* chest = lucky->Chest.Get();
    engine::RectTransform* icon = lucky->RewardIcon.Get();
    engine::RectTransform& number = engine::RectTransform::Of(Child(icon, "number"));
    // Both resting places are taken before the opening, since the later moves are measured from
    // them and the end must return to them.
    const glm::vec2 home = chest->AnchoredPosition();
    const glm::vec2 numberHome = number.AnchoredPosition();
    EXPECT_FALSE(icon->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Child(chest, "Close").ActiveSelf());
    EXPECT_FALSE(Child(chest, "LuckyGift").ActiveSelf());
    int completed = 0;
    lucky->OnComplete = [&] { ++completed; };

    lucky->Open();
    // The extra 0.02 s steps just past the drop, when the gift has opened and the icon is active
    // but has hardly begun to grow.
    runtime.Advance(LuckyReward::kDropTime + 0.02);
    EXPECT_NEAR(chest->AnchoredPosition().y, home.y - LuckyReward::kDrop, 1);
    EXPECT_FALSE(Child(chest, "Close").ActiveSelf());
    EXPECT_TRUE(Child(chest, "LuckyGift").ActiveSelf());
    EXPECT_TRUE(Child(chest, "LuckyGift").GetComponent<engine::Animator>()->GetBool("open"));
    EXPECT_TRUE(icon->GetGameObject().ActiveSelf());
    EXPECT_LT(icon->GetTransform().LocalScale().x, 0.05f);

    const RewardType type = lucky->Reward().begin()->first;
    const char* picture = type == RewardType::HINT      ? "find-icon"
                          : type == RewardType::SHUFFLE ? "arrange-icon"
                                                        : "gold-icon";
    // "light" matches no reward picture, so this loop also requires it to be off; it comes on only
    // after the icon has settled.
    for (const char* name : {"find-icon", "arrange-icon", "gold-icon", "light"})
        EXPECT_EQ(Child(icon, name).ActiveSelf(), std::string(name) == picture) << name;
    // Compared without building "+" + to_string, which trips a false -Wrestrict in GCC 12 at -O3.
    const std::string shown = number.GetGameObject().GetComponent<engine::Text>()->Value();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], '+');
    EXPECT_EQ(shown.substr(1), std::to_string(lucky->Reward().begin()->second));

    runtime.Advance(LuckyReward::kShowWait + LuckyReward::kRiseTime);
    // The icon's height is measured from the chest's resting place, not from the icon's own start.
    EXPECT_NEAR(icon->AnchoredPosition().y, home.y + LuckyReward::kRise, 1);
    // The icon overshoots to 1.1 at the top of its rise, before the shrinking phase.
    EXPECT_NEAR(icon->GetTransform().LocalScale().x, 1.1f, 0.02f);

    runtime.Advance(LuckyReward::kShrinkTime + LuckyReward::kSettleTime);
    EXPECT_FALSE(chest->GetGameObject().ActiveSelf());
    EXPECT_FALSE(lucky->Option->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Child(icon, "light").ActiveSelf());
    EXPECT_NEAR(number.AnchoredPosition().y, numberHome.y - LuckyReward::kNumberDrop, 1);
    // The box is gone and the reward is in place, but completion still waits for kEndWait.
    EXPECT_EQ(completed, 0);

    runtime.Advance(LuckyReward::kEndWait + 0.1);
    EXPECT_EQ(completed, 1);
    // Number and chest are back at their starting layout, so another opening would begin from the
    // same positions.
    EXPECT_NEAR(number.AnchoredPosition().y, numberHome.y, 1e-3);
    EXPECT_NEAR(chest->AnchoredPosition().y, home.y, 1e-3);
    EXPECT_FLOAT_EQ(chest->GetTransform().LocalScale().x, 1);
    // Two idle seconds would reveal a second completion call.
    runtime.Advance(2);
    EXPECT_EQ(completed, 1);
}

} // namespace
} // namespace game
