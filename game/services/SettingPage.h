#pragma once

#include "engine/core/Component.h"

#include <string>

namespace engine {
class Button;
class Text;
} // namespace engine

namespace game {

class ButtonStateManager;
class ToggleButton;

// The settings popup: sound and vibration switches, restore purchases, contact and close.
class SettingPage final : public engine::Component {
  public:
    // Set in the template.
    engine::Ref<ToggleButton> soundToggle;
    engine::Ref<ToggleButton> vibrationToggle;
    engine::Ref<engine::Text> version;
    engine::Ref<engine::Button> ButtonState; // restore purchases, with a ButtonStateManager

    // "sound", "vibration", "restore", "contactus", "review" (the rating prompt, when it may ask),
    // "crosspromo" (the maker's other games)
    // or "close"; anything else does nothing.
    void Onclick(const std::string& item);
    void Restore();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

  private:
    ButtonStateManager* RestoreState() const;
    void RestoreAnswered(bool restored);
};

} // namespace game
