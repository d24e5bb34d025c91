#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiEvent.h"
#include "game/store/ShopContents.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

// The shop's reward panel: grants a product's contents to the player at once, then shows them and
// sends the coins flying to the counter (or a trail for props only).
class PurchaseSuccess final : public engine::Component {
  public:
    static constexpr float kHold = 0.8f;
    static constexpr float kGather = 0.3f;
    static constexpr float kShrink = 0.3f;
    static constexpr float kTrailFlight = 1;
    static constexpr float kTrailEnd = 2;
    static constexpr int kFlyingCoins = 10;
    static constexpr glm::vec2 kBelow{0, -150};

    // Set in the scene: the six pictures, each with a text label inside.
    engine::Ref<engine::RectTransform> HintProp;
    engine::Ref<engine::RectTransform> ShuffleProp;
    engine::Ref<engine::RectTransform> MagnetProp;
    engine::Ref<engine::RectTransform> ExtraTimeProp;
    engine::Ref<engine::RectTransform> GoldProp;
    engine::Ref<engine::RectTransform> FreezeProp;
    engine::TemplateFactory CoinPrefab;
    engine::TemplateFactory PropTail;
    engine::Ref<engine::GameObject> tailInstance;
    std::vector<glm::vec2> PropsPosition{{-130, 0}, {130, 0}, {-350, 0}, {350, 0}};

    engine::UiEvent<> OnComplete;

    // The kinds with a picture of their own.
    static constexpr std::array kPictured{RewardType::HINT,      RewardType::SHUFFLE,  RewardType::MAGNET,
                                          RewardType::EXTRATIME, RewardType::GOLDCOIN, RewardType::FREEZE};
    // The picture of a kind in kPictured; null for any other kind.
    engine::RectTransform* Picture(RewardType kind) const;

    // Grants every entry of props to the store and shows them.
    void SetProp(const Contents& props);
    // The store's part of SetProp alone, for a purchase whose shop has gone.
    static void Grant(const Contents& props);

  private:
    std::vector<engine::RectTransform*> Pictures() const;
    void Show(engine::RectTransform* picture, glm::vec2 position, int amount) const;
    void Gathered(const Contents& props);
    void Trail();
};

} // namespace game
