#pragma once

#include "engine/core/Component.h"
#include "game/data/RewardType.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

// One reward tile of the chest popup: the picture of its kind and the amount.
class RewardItem final : public engine::Component {
  public:
    engine::Ref<engine::GameObject> Hint;
    engine::Ref<engine::GameObject> Magnet;
    engine::Ref<engine::GameObject> ExtraTime;
    engine::Ref<engine::GameObject> Shuffle;
    engine::Ref<engine::GameObject> GoldCoin;
    engine::Ref<engine::Text> Quantity;

    // Shows only the picture of type (none for a kind without one).
    void Type(RewardType type);
    void Amount(int amount);
};

} // namespace game
