/*
 * Checks how the product list is read from JSON and how its mistakes are reported. Loading does
 * not stop at a bad entry: the entry is left out, a fault naming its place and field is added to
 * the caller's list, and the rest is kept. Tests therefore look at both the faults and the
 * products that remain. The shipped catalogue must produce no faults at all.
 */
#include "game/store/ProductCatalogue.h"

#include "engine/resources/Resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using game::ProductCatalogue;
using game::RewardType;

// A catalogue that sells every required product, with extra (ending in a comma) placed first.
std::string CatalogueWith(const std::string& extra) {
    // Extra takes index 0 and moves the required products up by one, so the first of them,
    // MasterBundle, becomes products[1] in a fault.
    std::string text = R"({"products": [)" + extra;
    bool first = true;
    for (std::string_view name : ProductCatalogue::kRequired) {
        // The comma goes before each product but the first, which leaves none after the last,
        // where JSON does not allow one. Extra brings its own.
        text += first ? "" : ",";
        first = false;
        text += R"({"name": ")" + std::string(name) +
                R"(", "price": "$1.99", "consumable": true, "contents": [{"type": "GOLDCOIN", "count": 1}]})";
    }
    return text + "]}";
}

TEST(ProductCatalogueTest, TheShippedCatalogueSellsEveryProductWithItsContentsInOrder) {
    engine::Resources resources(HH_TEST_CONTENT_DIR);
    std::vector<std::string> faults;
    const ProductCatalogue catalogue = ProductCatalogue::Load(resources, faults);
    EXPECT_TRUE(faults.empty()) << faults.front();
    // Compared as an ordered list, so the same rewards in another order would fail.
    const game::ProductContents master = {{RewardType::GOLDCOIN, 500}, {RewardType::HINT, 5},
                                          {RewardType::MAGNET, 5},     {RewardType::EXTRATIME, 5},
                                          {RewardType::SHUFFLE, 5},    {RewardType::FREEZE, 5}};
    EXPECT_EQ(catalogue.Contents("MasterBundle"), master);
    EXPECT_EQ(catalogue.Contents("2000Coins"), (game::ProductContents{{RewardType::GOLDCOIN, 2000}}));
    EXPECT_TRUE(catalogue.RemovesAds("RemoveAds"));
    EXPECT_TRUE(catalogue.RemovesAds("Special Offer"));
    EXPECT_FALSE(catalogue.RemovesAds("Special Offer 2"));
    ASSERT_NE(catalogue.Find("RemoveAds"), nullptr);
    EXPECT_FALSE(catalogue.Find("RemoveAds")->consumable);
    EXPECT_EQ(catalogue.Find("RemoveAds")->title, "Remove Ads");
    EXPECT_TRUE(catalogue.Find("150Coins")->consumable);
}

TEST(ProductCatalogueTest, EveryBadEntryIsNamedWithItsFieldAndLeftOut) {
    // Each entry has a single defect, so exactly one fault is expected and its text can be
    // compared whole.
    const struct {
        std::string extra; // one more product, placed first
        std::string fault;
    } cases[] = {
        {R"({"name": "X", "price": "$1", "consumable": "yes", "contents": [{"type": "HINT", "count": 1}]},)",
         "products[0].consumable must be true or false"},
        {R"({"name": "X", "price": "$1", "consumable": true, "contents": [{"type": "GEMS", "count": 1}]},)",
         "products[0].contents[0].type 'GEMS' is no kind of reward"},
        {R"({"name": "X", "price": "$1", "consumable": true, "contents": [{"type": "HINT", "count": 0}]},)",
         "products[0].contents[0].count must be 1 to 100000 (is 0)"},
        {R"({"name": "X", "price": "", "consumable": true, "contents": [{"type": "HINT", "count": 1}]},)",
         "products[0].price must not be empty"},
        {R"({"name": "X", "price": "$1", "consumable": true, "contents": []},)", "products[0].contents must give something"},
        {R"({"name": "X", "title": 7, "price": "$1", "consumable": true, "contents": [{"type": "HINT", "count": 1}]},)",
         "products[0].title must be a string (is number)"},
        {R"({"name": "MasterBundle", "price": "$1", "consumable": true, "contents": [{"type": "HINT", "count": 1}]},)",
         "products[1].name 'MasterBundle' is sold twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra);
        std::vector<std::string> faults;
        const ProductCatalogue catalogue = ProductCatalogue::FromText(CatalogueWith(c.extra), "Products", faults);
        // The message tests for an empty list first, because a case that raised no fault would
        // have no element to print.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? "" : faults[0] + " / " + faults.back());
        EXPECT_EQ(faults[0], "Products: " + c.fault);
        // The bad entry is gone and the required products are still there. For the name sold
        // twice, one of the two entries is kept, which gives the same count.
        EXPECT_EQ(catalogue.Products().size(), ProductCatalogue::kRequired.size());
    }
}

TEST(ProductCatalogueTest, AMissingProductOrAFileThatIsNoCatalogueIsReported) {
    std::vector<std::string> faults;
    ProductCatalogue::FromText(R"({"products": []})", "Products", faults);
    // An empty list is valid JSON but lacks every required product, and each missing one gets its
    // own fault, with MasterBundle first.
    EXPECT_EQ(faults.size(), ProductCatalogue::kRequired.size());
    EXPECT_EQ(faults.front(), "Products: products must sell 'MasterBundle'");
    faults.clear();
    EXPECT_TRUE(ProductCatalogue::FromText("[1, 2", "Products", faults).Products().empty());
    // Text that cannot be parsed gives one fault only, not a further one for each missing product,
    // so the real cause is not buried.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("is not valid JSON"), std::string::npos) << faults[0];
}

} // namespace
