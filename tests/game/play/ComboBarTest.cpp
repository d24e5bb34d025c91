/*
 * Checks the combo bar: how its time window depends on the amount, where the amount stops, and how
 * the window fills, drains, pauses and ends. The bar is built on a root canvas and driven by
 * direct calls, by runtime steps and by the timer's stop and start events on UBus.
 */
#include "game/play/ComboBar.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/data/UBus.h"
#include "game/ui/SceneKit.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using game::ComboBar;
using game::UBus;
using game::UBusEventType;

class ComboBarTest : public ::testing::Test {
  protected:
    void SetUp() override { bar = ComboBar::Build(game::kit::RootCanvas("Canvas")->GetGameObject()); }

    // Steps until the combo ends; the game time it took.
    double RunOut(double maxSeconds) {
        const double from = engine::Time::GameTime();
        // The limit keeps a combo that does not end from looping forever; the caller then gets
        // about maxSeconds back.
        runtime.AdvanceUntil([&] { return !bar->isComboing; }, maxSeconds);
        return engine::Time::GameTime() - from;
    }

    engine::Runtime runtime;
    ComboBar* bar = nullptr;
};

TEST_F(ComboBarTest, TheWindowShrinksWithTheAmountAndTheAmountStopsAtTwenty) {
    // Each step up costs half a second: the window is 11 - amount / 2, so 1 gives 10.5 s and 20
    // gives 1 s.
    const std::vector<std::pair<int, float>> windows{{1, 10.5f}, {2, 10}, {3, 9.5f}, {20, 1}};
    for (const auto& [amount, window] : windows) {
        bar->Amount(amount);
        EXPECT_FLOAT_EQ(bar->Window(), window) << amount;
    }
    bar->Amount(25);
    EXPECT_EQ(bar->Amount(), 20);
    EXPECT_EQ(bar->ComboAmount->Value(), "x 20");
}

TEST_F(ComboBarTest, ACombosWindowFillsThenDrainsAndPausesWithTheTimer) {
    bar->Combo(); // hidden: nothing
    EXPECT_EQ(bar->Amount(), 1);

    bar->Show();
    EXPECT_TRUE(bar->GetTransform().Parent()->GetGameObject().ActiveSelf());
    bar->Combo();
    EXPECT_EQ(bar->Amount(), 2);
    runtime.Advance(0.25);
    EXPECT_TRUE(bar->Updating());
    EXPECT_GT(bar->cursor->FillAmount(), 0.95f);

    runtime.Advance(4);
    const float fill = bar->cursor->FillAmount();
    // Amount 2 has a 10 s window, so 4 s of draining leaves 0.6. The tolerance covers the short
    // filling phase before it.
    EXPECT_NEAR(fill, 1 - 4.0f / 10, 0.03f);
    UBus::Publish(UBusEventType::TIME_STOP);
    runtime.Advance(20);
    EXPECT_TRUE(bar->isComboing);
    EXPECT_FLOAT_EQ(bar->cursor->FillAmount(), fill);

    UBus::Publish(UBusEventType::TIME_START);
    const double rest = RunOut(10);
    // Six of the ten seconds are left, as the 20 s pause used none of them.
    EXPECT_NEAR(rest, 6, 0.05);
    EXPECT_EQ(bar->Amount(), 1);
    EXPECT_EQ(bar->cursor->FillAmount(), 0);
    EXPECT_FALSE(bar->Updating());
}

} // namespace
