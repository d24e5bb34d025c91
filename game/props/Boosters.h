#pragma once

#include "engine/core/Component.h"

#include <string>

namespace game {

class PropItem;
struct UBusEvent;

// The two booster buttons of the pre-level popup and their selection.
class Boosters final : public engine::Component {
  public:
    // The last level on which each booster cannot be chosen yet.
    static constexpr int kMagnetLockedUpTo = 9;
    static constexpr int kExtraTimeLockedUpTo = 13;

    // Set in the scene.
    engine::Ref<PropItem> Magnet;
    engine::Ref<PropItem> ExtraTime;

    // "Magnet" or "ExtraTime".
    void OnSelect(const std::string& type);
    // Redraws both faces from the counts and the selection.
    void Redraw();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleUbusEvent(const UBusEvent& event);

  private:
    void OnBoosterTutorial();
};

} // namespace game
