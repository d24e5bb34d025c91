#include "tests/game/store/AdFixture.h"

#include "game/data/MonoUtils.h"
#include "tests/game/play/TimerFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/VerticalLayout.h"
#include "game/scenes/PopupTemplates.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/store/PurchaseSuccess.h"
#include "game/store/ShopManager.h"

namespace {

using game::PopupWidget;
using game::ShopManager;

class ShopListTest : public store_test::AdFixture {
  protected:
    ShopListTest() { AddPopup(PopupWidget::SHOPPING, game::BuildShopPopup); }

    ShopManager& Open() {
        popups->PopUp(PopupWidget::SHOPPING, false);
        runtime.Advance(0.1);
        return *popups->Find(PopupWidget::SHOPPING)->GetComponentInChildren<ShopManager>(true);
    }
    void Close() {
        popups->PopHide(PopupWidget::SHOPPING, false);
        runtime.Advance(0.1);
    }
    // What the rows stacked in the list take.
    static float Rows(const ShopManager& shop) {
        return shop.Content->GetGameObject().GetComponent<engine::VerticalLayout>()->Arrange();
    }
};

struct ListCase {
    bool offer;
    float before; // "More offers" not yet pressed
    float after;
};

class ShopList : public ShopListTest, public testing::WithParamInterface<ListCase> {};

// The list is as tall as its rows, with and without the running offer, before and after "More offers".
TEST_P(ShopList, FitsItsRowsBeforeAndAfterMoreOffers) {
    const ListCase& c = GetParam();
    store.SetLimitedStart(c.offer ? engine::Time::LocalTicks() : 0);
    store.SpecialOfferType("Special Offer 2");
    ShopManager& shop = Open();
    EXPECT_EQ(shop.SpecialOffer->ActiveSelf(), c.offer);
    EXPECT_FLOAT_EQ(shop.ListHeight(), c.before);
    EXPECT_FLOAT_EQ(Rows(shop), c.before);
    EXPECT_FALSE(shop.Details.front()->ActiveSelf());

    shop.MoreOffer();
    runtime.Advance(0.1);
    EXPECT_FLOAT_EQ(shop.ListHeight(), c.after);
    EXPECT_FLOAT_EQ(Rows(shop), c.after);
    for (const auto& row : shop.Details)
        EXPECT_TRUE(row->ActiveSelf()) << row->Name();
    EXPECT_FALSE(shop.MoreOffers->ActiveSelf());

    Close(); // opening again keeps the rows revealed
    Open();
    EXPECT_FLOAT_EQ(shop.ListHeight(), c.after);
}

INSTANTIATE_TEST_SUITE_P(Offer, ShopList,
                         testing::Values(ListCase{false, 1827, 4547}, ListCase{true, 2380, 5100}),
                         [](const testing::TestParamInfo<ListCase>& param) {
                             return param.param.offer ? "Running" : "None";
                         });

} // namespace

namespace {

// A purchase granted at the next start (the game killed in between) grants from the store's
// catalogue, the shop's panel from its own table: both must give the same.
TEST(ShopContents, TheShopsTableAndTheStoresCatalogueAgree) {
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    std::vector<std::string> faults;
    const game::ProductCatalogue catalogue = game::ProductCatalogue::Load(resources, faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    for (const auto& [name, contents] : ShopManager::Products())
        EXPECT_EQ(catalogue.Contents(name), contents) << name;
    for (const auto& [name, contents] : game::LimitedOfferPopup::OfferContents())
        EXPECT_EQ(catalogue.Contents(name), contents) << name;
}

} // namespace

namespace {

class RewardPanelTest : public ShopListTest {};

// Props alone fly no coins: a trail runs from the hint's picture to the counter and the panel ends
// two seconds after the pictures have gathered. The lives are granted with the rest.
TEST_F(RewardPanelTest, PropsWithoutCoinsLeaveATrailAndThePanelEndsTwoSecondsLater) {
    engine::GameObject* counter =
        engine::GameObject::Create("Coins", &canvas->GetGameObject().GetTransform());
    auto& target = engine::RectTransform::Of(*counter);
    target.Anchors({0, 1}, {0, 1});
    target.AnchoredPosition({200, -100});
    game::MonoUtils::CoinTarget = &target;
    auto* events = engine::GameObject::Create("EventLog")->AddComponent<play_test::EventLog>();
    ShopManager& shop = Open();
    engine::GameObject& panel = *shop.PurchasepSuccess;
    auto& success = *panel.GetComponent<game::PurchaseSuccess>();
    int completed = 0;
    success.OnComplete.AddListener([&] { ++completed; });
    panel.SetActive(true);
    const int shuffles = store.GetShuffleCount();
    success.SetProp({{game::RewardType::SHUFFLE, 2}, {game::RewardType::LIFE_NO_LIMITED_TIME, 3}});
    EXPECT_EQ(store.GetShuffleCount(), shuffles + 2) << "granted before anything moves";
    EXPECT_TRUE(store.LifeNoLimited());
    EXPECT_EQ(events->Count(game::UBusEventType::LIFE_NO_LIMITED), 1);
    EXPECT_EQ(success.ShuffleProp->AnchoredPosition(), glm::vec2(-130, 0))
        << "the first prop takes the first place";

    runtime.Advance(game::PurchaseSuccess::kHold + game::PurchaseSuccess::kGather + 0.05);
    ASSERT_TRUE(success.tailInstance);
    EXPECT_TRUE(success.tailInstance->ActiveSelf());
    EXPECT_EQ(events->Count(game::UBusEventType::PROP_QUANTITY_UPDATE), 1);
    runtime.Advance(game::PurchaseSuccess::kTrailFlight);
    EXPECT_NEAR(
        glm::distance(success.tailInstance->GetTransform().Position(), counter->GetTransform().Position()), 0,
        1e-3);
    EXPECT_EQ(completed, 0);
    runtime.Advance(game::PurchaseSuccess::kTrailEnd - game::PurchaseSuccess::kTrailFlight);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(panel.ActiveSelf());
    EXPECT_FALSE(success.tailInstance->ActiveSelf());
    game::MonoUtils::CoinTarget = nullptr;
}

} // namespace
