#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"
#include "game/store/ShopContents.h"

#include <map>
#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class TipsManager;

// A special offer on show: its picture, price and countdown; sells it and grants its contents.
// The same component sits in the shop as its offer block.
class LimitedOfferPopup final : public engine::Component {
  public:
    static constexpr const char* kOffer1 = "Special Offer";
    static constexpr const char* kOffer2 = "Special Offer 2";
    static constexpr const char* kOffer3 = "Special Offer 3";
    static constexpr float kLoadingSeconds = 3;
    static constexpr float kBorderHeight = 950;
    static constexpr int kFlyingCoins = 10;

    // Set in the scene.
    engine::Ref<engine::GameObject> SpecialOffer;
    engine::Ref<engine::GameObject> SpecialOffer2;
    engine::Ref<engine::GameObject> SpecialOffer3;
    engine::Ref<engine::GameObject> CownDown;
    engine::Ref<engine::Text> Price;
    engine::Ref<engine::GameObject> Loading;
    engine::Ref<TipsManager> Tips;
    engine::TemplateFactory CoinPrefab;
    engine::Ref<engine::RectTransform> Border;
    // Shown instead of a picture when the name is none of the three (nothing to sell then).
    engine::Ref<engine::GameObject> NoOffer;
    engine::Ref<engine::GameObject> BuyButton;
    std::string Special_Offer;

    // Sets the product on show and renders it.
    void ProductName(const std::string& product);
    const std::string& ProductName() const { return Special_Offer; }
    void Render(const std::string& product);

    // Bound to the buy and close buttons.
    void Purchase();
    void OnClick();

    // The stored offer put on a SPECIAL_OFFER popup just opened (null: nothing).
    static void OpenOn(engine::GameObject* popup);
    static const std::map<std::string, Contents>& OfferContents();
    // "$5.99", or empty for a name that is no offer.
    static std::string PriceText(const std::string& product);
    // One of the three offers.
    static bool IsOffer(const std::string& product);
    // Gives the player an offer bought: its contents, and the end of its window.
    static void Grant(const std::string& product);

    void Awake() override;
    void OnEnable() override;

  private:
    void Purchased(bool success, const std::string& product);
    void CollectTailed(const std::string& product);

    std::map<std::string, Contents> m_contents;
    std::map<std::string, float> m_prices;
};

} // namespace game
