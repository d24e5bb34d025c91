/*
 * Checks the banner's star counter, its coin display and what it hands on to its GoldBanner
 * callback. Events are published straight on the bus or come from real star flights. Star arrivals
 * raise the count, GOLD_SHOW and GOLD_HIDE switch the coin display, and GOLD_ADD and GOLD_UPDATE
 * reach the callback.
 */
#include "tests/game/play/TimerFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/play/RewardStar.h"

#include <vector>

namespace {

using game::UBus;
using game::UBusEvent;
using game::UBusEventType;

using TopBannerTest = play_test::TimerFixture;

TEST_F(TopBannerTest, CountsArrivingStarsOneByOne) {
    banner->StarCount(41);
    EXPECT_EQ(banner->StarCountText->Value(), "41");
    // The starts are 0.2 s apart and each flight takes 0.3 s, so the stars land at about 0.3, 0.5
    // and 0.7 s.
    for (int i = 0; i < 3; ++i)
        game::RewardStar::Spawn()->StartFly({0, 0, 0}, {1, 0, 0}, 0.2f * static_cast<float>(i), 0.3f);
    std::vector<int> counts;
    for (int frame = 0; frame < 90; ++frame) {
        // Comparing around each single frame catches every change. Two stars counted in one frame
        // would leave a gap in the list, such as 43 without 42.
        const int before = banner->StarCount();
        runtime.Step();
        if (banner->StarCount() != before)
            counts.push_back(banner->StarCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{42, 43, 44}));
    EXPECT_EQ(banner->StarCountText->Value(), "44");
}

TEST_F(TopBannerTest, ShowsAndHidesTheCoinsAndForwardsCoinEvents) {
    std::vector<UBusEventType> forwarded;
    std::vector<int> amounts;
    banner->GoldBanner = [&](const UBusEvent& evt) {
        forwarded.push_back(evt.type);
        // An event without an int payload gives null here, which is why GOLD_UPDATE is forwarded
        // but adds no amount.
        if (const int* amount = evt.Data<int>())
            amounts.push_back(*amount);
    };
    auto* coinText =
        banner->GoldCoin->GetTransform().Find("CoinQuatity")->GetGameObject().GetComponent<engine::Text>();

    EXPECT_FALSE(banner->GoldCoin->ActiveSelf());
    UBus::Publish(UBusEventType::GOLD_SHOW);
    EXPECT_TRUE(banner->GoldCoin->ActiveSelf());
    UBus::Publish(UBusEventType::GOLD_HIDE);
    EXPECT_FALSE(banner->GoldCoin->ActiveSelf());
    EXPECT_EQ(coinText->Value(), std::to_string(game::StageManager::Instance().GetGoldCoin()))
        << "shown, the counter reads the stored total";
    // Showing and hiding are dealt with inside the banner and do not reach the callback.
    EXPECT_TRUE(forwarded.empty());

    UBus::Publish(UBusEvent{UBusEventType::GOLD_ADD, 25});
    UBus::Publish(UBusEventType::GOLD_UPDATE);
    EXPECT_EQ(forwarded, (std::vector<UBusEventType>{UBusEventType::GOLD_ADD, UBusEventType::GOLD_UPDATE}));
    EXPECT_EQ(amounts, (std::vector<int>{25}));
    EXPECT_EQ(banner->StarCount(), 0); // coin events never count as stars
}

TEST_F(TopBannerTest, ItsCoinIconIsWhereCoinsFly) {
    engine::Transform* icon = banner->GoldCoin->GetTransform().Find("Glod");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(game::MonoUtils::CoinTarget.Get(), icon->GetGameObject().GetComponent<engine::RectTransform>());
}

TEST_F(TopBannerTest, HearsEventsWhileInactive) {
    // The bus subscription does not depend on the object being active, so a star that lands while
    // the banner is hidden still counts.
    banner->GetGameObject().SetActive(false);
    UBus::Publish(UBusEventType::COIN_FLY_FINISHED);
    UBus::Publish(UBusEventType::GOLD_SHOW);
    EXPECT_EQ(banner->StarCount(), 1);
    EXPECT_TRUE(banner->GoldCoin->ActiveSelf());
}

} // namespace
