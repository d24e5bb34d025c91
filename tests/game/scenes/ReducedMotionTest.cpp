/*
 * Plays the chest's opening animation twice, with reduced motion off and then on, and compares how
 * far the chest turns and grows. OpenChest steps the runtime frame by frame and keeps the
 * extremes, because the peaks come in mid-animation and the final pose would not show them. The
 * option is set before a popup is built, and each run gets its own popup, so no pose carries over.
 */
#include "tests/game/play/RevivePopupFixture.h"

#include "engine/anim/Animator.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/AccessOptions.h"

#include <algorithm>
#include <cmath>

namespace {

using ReducedMotion = play_test::RevivePopupFixture;

struct ChestMotion {
    float widestTurn = 0; // degrees either way
    float largestScale = 0;
};

// Plays the level chest's opening in the chest-reward template and measures how far it swings and
// how far it swells.
ChestMotion OpenChest(engine::Runtime& runtime, engine::GameObject& popup) {
    engine::GameObject* chest =
        &popup.GetTransform().Find("PopupBorder/RewardPanel/Container/LevelChest")->GetGameObject();
    popup.SetActive(true);
    auto* animator = chest->GetComponent<engine::Animator>();
    animator->Play("open");
    ChestMotion motion;
    // Sixty steps of 1/60 s sample one second of the animation.
    for (int frame = 0; frame < 60; ++frame) {
        runtime.Advance(1.0 / 60);
        float turn = chest->GetTransform().LocalEulerAngles().z;
        // Angles above 180 stand for turns the other way: 352 becomes -8 and counts as a swing of
        // 8. Unconverted, a slight turn back would look like nearly a full circle.
        if (turn > 180)
            turn -= 360;
        motion.widestTurn = std::max(motion.widestTurn, std::abs(turn));
        motion.largestScale = std::max(motion.largestScale, chest->GetTransform().LocalScale().x);
    }
    return motion;
}

TEST_F(ReducedMotion, TonesDownTheChestsShakeAndBounce) {
    game::AccessOptions::Set(game::AccessOption::ReducedMotion, false);
    engine::GameObject* lively = game::BuildChestRewardPopup(&canvas->GetGameObject().GetTransform());
    const ChestMotion normal = OpenChest(runtime, *lively);
    game::AccessOptions::Set(game::AccessOption::ReducedMotion, true);
    engine::GameObject* calm = game::BuildChestRewardPopup(&canvas->GetGameObject().GetTransform());
    const ChestMotion reduced = OpenChest(runtime, *calm);

    EXPECT_NEAR(normal.widestTurn, 8, 0.5);
    // The swing shrinks by the option's factor but is not removed, whereas the growth past full
    // size has to vanish.
    EXPECT_NEAR(reduced.widestTurn, 8 * game::AccessOptions::kReducedMotion, 0.5);
    EXPECT_GT(normal.largestScale, 1.02f) << "the chest overshoots as it pops";
    EXPECT_LE(reduced.largestScale, 1.0f + 1e-4f) << "no overshoot";
}

} // namespace
