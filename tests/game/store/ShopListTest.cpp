#include "tests/game/store/AdFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/VerticalLayout.h"
#include "game/scenes/PopupTemplates.h"
#include "game/store/ShopManager.h"
#include "game/store/SpecialOfferPopup.h"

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
    for (const auto& [name, contents] : game::SpecialOfferPopup::OfferContents())
        EXPECT_EQ(catalogue.Contents(name), contents) << name;
}

} // namespace
