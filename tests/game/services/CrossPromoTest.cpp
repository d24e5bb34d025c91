/*
 * Tests how a promoted game is chosen and linked. A list first loses this game's own entry, then
 * Pick draws an index by weight against a total that the caller has summed beforehand. Draws
 * repeats that from a fixed seed and counts the hits per entry, so the proportions can be compared
 * with the weights. The last test applies the same filter to the list shipped with the content.
 */
#include "engine/core/Random.h"
#include "game/services/AppInfo.h"
#include "game/services/CrossPromoService.h"
#include "game/services/PromoUtils.h"

#include <gtest/gtest.h>

#include <fstream>

using game::CrossPromoService;
using game::PromoFile;
using game::PromoUtils;

namespace {

// With no storeId given, the package name doubles as the store id, which is the case that leads to
// a store details link.
PromoFile Promo(const std::string& package, float weight, const std::string& storeId = "") {
    return PromoFile{package + " game", storeId.empty() ? package : storeId, package, package, weight};
}

std::vector<int> Draws(const std::vector<PromoFile>& promos, int count) {
    // Seeding here gives each call the same random sequence, whatever tests ran before it.
    engine::Random::Seed(20261225);
    std::vector<int> picked(promos.size(), 0);
    const float total = CrossPromoService::SumOfWeights(promos);
    for (int i = 0; i < count; ++i) {
        const auto index = CrossPromoService::Pick(promos, total);
        EXPECT_TRUE(index.has_value());
        if (index)
            ++picked[*index];
    }
    return picked;
}

TEST(CrossPromo, ThisGameIsLeftOutAndTheRestArePickedByWeight) {
    const std::vector<PromoFile> list = CrossPromoService::WithoutOwn(
        {Promo("a", 1), Promo(game::kAppIdentifier, 5), Promo("b", 3)}, game::kAppIdentifier);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].package, "a");
    EXPECT_EQ(list[1].package, "b");
    EXPECT_FLOAT_EQ(CrossPromoService::SumOfWeights(list), 4);

    const std::vector<int> picked = Draws(list, 8000);
    // Weight 3 of 4 gives 0.75. Over 8000 draws the standard deviation is about 0.005, so the
    // margin of 0.02 is some four deviations wide.
    EXPECT_NEAR(picked[1] / 8000.0, 0.75, 0.02);
}

TEST(CrossPromo, ZeroWeightsPickUniformlyAndAnEmptyListPicksNothing) {
    const std::vector<int> picked = Draws({Promo("a", 0), Promo("b", 0), Promo("c", 0)}, 9000);
    for (int count : picked)
        EXPECT_NEAR(count / 9000.0, 1.0 / 3, 0.02);
    // An empty list yields no index at all, so callers must test the result before they use it.
    EXPECT_FALSE(CrossPromoService::Pick({}, 0).has_value());
    // A zero weight beside positive ones is never picked.
    EXPECT_EQ(Draws({Promo("a", 0), Promo("b", 2)}, 500)[0], 0);
}

TEST(CrossPromo, StoreLinks) {
    // A storeId that is already a URL is kept and gets a query of its own. A plain package name
    // goes into the id parameter, and its referrer is percent-encoded (%3D for =, %26 for &) so
    // that it stays one value.
    EXPECT_EQ(PromoUtils::GetStoreUrl(Promo("web", 1, "https://games.example/title")),
              "https://games.example/title?efr=1");
    EXPECT_EQ(PromoUtils::GetStoreUrl(Promo("com.example.other", 1)),
              std::string(game::kStoreDetailsUrl) +
                  "?id=com.example.other&referrer=utm_source%3Dcrosspromo%26utm_medium%3Dcom.example.heaphunt"
                  "%26utm_content%3Dimage%26utm_campaign%3DHeap%20Hunt");
}

TEST(CrossPromo, ThePackagedListReadsAndPromotesOtherGames) {
    std::ifstream in(std::string(HH_TEST_CONTENT_DIR) + "/" + CrossPromoService::kListPath + ".json");
    ASSERT_TRUE(in);
    const auto promos = nlohmann::json::parse(in).get<std::vector<PromoFile>>();
    const auto others = CrossPromoService::WithoutOwn(promos, game::kAppIdentifier);
    EXPECT_EQ(others.size() + 1, promos.size()) << "the list carries this game, which is left out";
    for (const PromoFile& promo : others) {
        EXPECT_FALSE(promo.gameName.empty());
        EXPECT_FALSE(promo.storeId.empty());
        EXPECT_GE(promo.weight, 0);
    }
}

} // namespace
