#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

// Switches the time-out popup's offer icons between the advert and the coin look.
class TimeOutManager final : public engine::Component {
  public:
    enum class TimeOutModel { ADS, COIN };

    // Set in the template.
    engine::Ref<engine::GameObject> AdsIcon;
    engine::Ref<engine::GameObject> CoinIcon;
    engine::Ref<engine::GameObject> AdsRivive;

    TimeOutModel Model() const { return model; }
    void Model(TimeOutModel value);

  private:
    TimeOutModel model = TimeOutModel::ADS;
};

} // namespace game
