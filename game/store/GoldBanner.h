#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"

#include <vector>

namespace engine {
class GameObject;
class Image;
class Text;
} // namespace engine

namespace game {

struct UBusEvent;

// The coin counter: counts up as flying coins arrive (GOLD_ADD) and settles on the stored total
// when the flight ends (GOLD_UPDATE), with a burst at the icon for every arrival.
class GoldBanner final : public engine::Component {
  public:
    // How long the bursts of a flight stay after it ends, seconds.
    static constexpr float kEffectLife = 0.1f;

    // Set in the template.
    engine::Ref<engine::Image> GoldIcon;
    engine::TemplateFactory expandEffect;
    engine::Ref<engine::Text> CoinQuatity;

    // Bursts spawned and not yet removed.
    std::vector<engine::Ref<engine::GameObject>> Effects;

    // Public so that a banner holding this counter can forward its events.
    void HandleUbusEvent(const UBusEvent& evt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void ShowStored() const;
    void Burst();
    void ClearEffects();
};

} // namespace game
