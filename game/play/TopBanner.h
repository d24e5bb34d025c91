#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace engine {
class RectTransform;
class Text;
} // namespace engine

namespace game {

struct UBusEvent;

// The strip at the top of the level screen: stage title, star count and, on request, the coins.
class TopBanner final : public engine::Component {
  public:
    // Builds the banner into a canvas object, anchored at its top.
    static TopBanner* Build(engine::GameObject& canvas);

    // Set in the scene.
    engine::Ref<engine::Text> LevelTitle;
    engine::Ref<engine::RectTransform> RewardStar; // where stars fly to
    engine::Ref<engine::Text> StarCountText;
    engine::Ref<engine::GameObject> GoldCoin;
    // The coin banner on GoldCoin: receives GOLD_ADD and GOLD_UPDATE unchanged.
    std::function<void(const UBusEvent&)> GoldBanner;

    int StarCount() const { return _starCount; }
    void StarCount(int count);
    // Shows the stage title "LVL {0}".
    void Level(int stage);
    void OnCollectStar();

    void HandleUbusEvent(const UBusEvent& evt);

    void Awake() override;
    void OnEnable() override;

  private:
    // Coin flights land on the "Glod" icon of GoldCoin.
    void AimCoins();

    int _starCount = 0;
};

} // namespace game
