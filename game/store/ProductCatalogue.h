#pragma once

#include "engine/platform/IPurchaseService.h"
#include "game/data/RewardType.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Resources;
}

namespace game {

// What a product gives, in the order it gives it; the order decides where the reward panel
// places each picture.
using ProductContents = std::vector<std::pair<RewardType, int>>;

// One product the game sells.
struct ProductInfo {
    std::string name;
    std::string price; // what the store charges, as it shows it
    bool consumable = true;
    ProductContents contents;
    std::string title; // shown on the store's sheet; empty: the name
};

// The products of the purchase service, read from the content file: names, prices, whether they
// can be bought again, and their contents.
class ProductCatalogue {
  public:
    static constexpr std::string_view kPath = "Json/store/Products";
    // The names the game's buttons buy; the file must sell each of them.
    static constexpr std::array<std::string_view, 13> kRequired = {
        "MasterBundle", "SuperBundle",   "MegaBundle",      "GiantBundle",     "LegendaryBundle",
        "150Coins",     "500Coins",      "1000Coins",       "2000Coins",       "Special Offer",
        "Special Offer 2", "Special Offer 3", "RemoveAds"};

    // Reads a catalogue; every fault is appended naming source and field, and bad entries are left out.
    static ProductCatalogue FromText(std::string_view text, const std::string& source,
                                     std::vector<std::string>& faults);
    static ProductCatalogue Load(const engine::Resources& resources, std::vector<std::string>& faults);

    // The catalogue start-up installed; before that, the one of the installed content (faults logged).
    static const ProductCatalogue& Instance();
    static void SetInstance(const ProductCatalogue* catalogue);

    const std::vector<ProductInfo>& Products() const { return m_products; }
    // Null for a product it does not sell.
    const ProductInfo* Find(std::string_view name) const;
    // Empty for a product it does not sell.
    const ProductContents& Contents(std::string_view name) const;
    // True when owning the product means no adverts.
    bool RemovesAds(std::string_view name) const;
    // The products as the store is told of them.
    std::vector<engine::StoreProduct> StoreProducts() const;

  private:
    std::vector<ProductInfo> m_products;
};

} // namespace game
