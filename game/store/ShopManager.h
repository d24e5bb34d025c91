#pragma once

#include "engine/core/Component.h"
#include "game/store/ShopContents.h"

#include <map>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class TipsManager;

// The shop popup's content: sells the bundles, coin packs, the running special offer and advert
// removal through the purchase manager, and hands what was bought to the reward panel.
class ShopManager final : public engine::Component {
  public:
    static constexpr float content_height = 2380;
    static constexpr float content_full_height = 5100;
    static constexpr float special_height = 553;
    static constexpr float kLoadingSeconds = 5;
    // The name the shop's offer block buys by: the running offer.
    static constexpr const char* kRunningOffer = "SpecialOffer";

    // Set in the scene.
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<engine::GameObject> PurchasepSuccess;
    engine::Ref<engine::GameObject> SpecialOffer;
    engine::Ref<TipsManager> Tips;
    engine::Ref<engine::GameObject> MoreOffers;
    engine::Ref<engine::RectTransform> Content;
    std::vector<engine::Ref<engine::GameObject>> Details;
    // Each product's price label, filled with the store's price when the shop opens.
    std::map<std::string, engine::Ref<engine::Text>> Prices;

    // Every bundle and coin pack by name, in the order their rows show.
    static const std::vector<std::pair<std::string, Contents>>& Products();
    // The contents of a bundle or coin pack; null for any other name.
    static const Contents* ContentsOf(const std::string& product);

    // Bound to the buy buttons: a name of Products(), "RemoveAds", or kRunningOffer.
    void Purchase(const std::string& product);
    void Restore();
    void MoreOffer();

    // The list's height now.
    float ListHeight() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Purchased(bool success, const std::string& product);
    void ShowPanel(const std::string& product);
    void ShowLoading();
    void SetListHeight(float height);
    // The list's height for the rows shown now.
    void FitList();
    void HideOffer();
    bool OfferShown() const;
    void FillPrices();

    std::map<std::string, Contents> m_contents;
};

} // namespace game
