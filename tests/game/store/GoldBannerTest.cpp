/*
 * Tests the coin counter at the top of the game's screens: it adds up GOLD_ADD amounts on its
 * label, starts a particle burst per arrival, and takes the stored total when GOLD_UPDATE comes.
 * The fixture builds the banner by hand and makes its icon the target of coin flights. The store
 * already holds the new total before a flight begins, so the label lags behind it until the coins
 * land.
 */
#include "game/store/GoldBanner.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/UBus.h"
#include "game/services/UIUtils.h"
#include "game/ui/SceneKit.h"
#include "tests/game/store/AdFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

engine::GameObject* Picture(engine::Transform* parent) {
    engine::GameObject* coin = engine::GameObject::Create("Coin", parent);
    coin->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*coin).SizeDelta({60, 60});
    kit::Panel(*coin, "Image", {0.5f, 0.5f}, {0, 0}, {60, 60}, kit::palette::Gold);
    return coin;
}

class GoldBannerTest : public store_test::AdFixture {
  protected:
    GoldBannerTest() {
        engine::GameObject* object = engine::GameObject::Create("GoldBanner", &canvas->GetTransform());
        // Kept inactive until all fields are set, so the banner does not wake up with an icon or
        // label missing.
        object->SetActive(false);
        icon = kit::Panel(*object, "Glod", {0.5f, 0.5f}, {-100, 0}, {70, 70}, kit::palette::Gold);
        label = kit::Label(*object, "CoinQuatity", "", 44, kit::palette::Ink);
        banner = object->AddComponent<GoldBanner>();
        banner->GoldIcon = icon;
        banner->CoinQuatity = label;
        banner->expandEffect = [](engine::Transform* parent) {
            engine::GameObject* burst = engine::GameObject::Create("Burst", parent);
            burst->AddComponent<engine::ParticleSystem>();
            return burst;
        };
        MonoUtils::CoinTarget = &icon->Rect();
        object->SetActive(true);
    }
    // The target is a static pointer into this canvas, so it is cleared before the base fixture
    // and its runtime go away.
    ~GoldBannerTest() override { MonoUtils::CoinTarget = nullptr; }

    engine::Image* icon = nullptr;
    engine::Text* label = nullptr;
    GoldBanner* banner = nullptr;
};

TEST_F(GoldBannerTest, ACoinFlightCountsUpStepByStepThenSettlesOnTheStoredTotal) {
    store.SetGoldCoin(100);
    banner->GetGameObject().SetActive(false);
    // Switching the banner off and on again makes it read the stored 100.
    banner->GetGameObject().SetActive(true);
    EXPECT_EQ(label->Value(), "100");
    runtime.Step(); // it listens from the next frame on

    store.AddGoldCoin(25); // stored before the flight, as every grant does
    bool landed = false;
    UIUtils::FlyCoins(Picture, canvas, 10, 25, [&] { landed = true; });
    std::vector<int> shown;
    ASSERT_TRUE(runtime.AdvanceUntil(
        [&] {
            // Sampled as the runtime advances and recorded only on a change. Two arrivals between
            // samples would merge into one entry, so the exact list below also shows that they
            // land apart.
            const int value = std::stoi(label->Value());
            if (shown.empty() || shown.back() != value)
                shown.push_back(value);
            return landed;
        },
        5));
    // Nine arrivals add 2 each, from 100 to 118, and the last adds 7. That already equals the
    // stored 125, so the final update adds no entry.
    EXPECT_EQ(shown, (std::vector<int>{100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 125}));
    EXPECT_EQ(banner->Effects.size(), 10u) << "one burst per arrival, kept until shortly after the end";
    runtime.Advance(GoldBanner::kEffectLife / 2);
    EXPECT_EQ(banner->Effects.size(), 10u);
    // One and a half lifetimes have now passed since landing, so the list is empty. The objects
    // themselves are checked after one more frame, when their destruction is complete.
    runtime.Advance(GoldBanner::kEffectLife);
    EXPECT_TRUE(banner->Effects.empty());
    runtime.Step();
    EXPECT_EQ(banner->GetGameObject().GetComponentsInChildren<engine::ParticleSystem>(true).size(), 0u);
}

TEST_F(GoldBannerTest, TheEndOfAFlightShowsTheTrueTotalWhateverWasCounted) {
    runtime.Step();
    // Text that is not a number counts as 0, so adding 5 shows 5.
    label->Value("not a number");
    UBus::Publish(UBusEvent{UBusEventType::GOLD_ADD, 5});
    EXPECT_EQ(label->Value(), "5");
    // Differs from the label on purpose: the update must replace the counted 5 with the stored
    // 321.
    store.SetGoldCoin(321);
    UBus::Publish(UBusEventType::GOLD_UPDATE);
    EXPECT_EQ(label->Value(), "321");
}

} // namespace
} // namespace game
