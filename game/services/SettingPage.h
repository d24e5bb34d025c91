#pragma once

#include "engine/core/Component.h"

#include "game/services/AccessOptions.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class GameObject;
class Text;
} // namespace engine

namespace game {

class ButtonStateManager;
class ToggleButton;

// The settings popup: sound and vibration switches, restore purchases, contact, the
// accessibility page with its switches, and close.
class SettingPage final : public engine::Component {
  public:
    // Set in the template.
    engine::Ref<ToggleButton> soundToggle;
    engine::Ref<ToggleButton> vibrationToggle;
    engine::Ref<engine::Text> version;
    engine::Ref<engine::Button> ButtonState; // restore purchases, with a ButtonStateManager
    // The accessibility page, over the main one; its switches in the order of AccessOptions::All.
    engine::Ref<engine::GameObject> accessPage;
    std::vector<engine::Ref<ToggleButton>> accessToggles;
    // What the main page shows, hidden while the accessibility page is up.
    std::vector<engine::Ref<engine::GameObject>> mainItems;

    // "sound", "vibration", "restore", "contactus", "review" (the rating prompt, when it may ask),
    // "crosspromo" (the maker's other games), "access" (the accessibility page), "accessBack"
    // (back to the main page), "access:<name>" (that accessibility switch, by its state name)
    // or "close"; anything else does nothing.
    void Onclick(const std::string& item);
    void Restore();

    void Awake() override;
    void Start() override;
    void OnEnable() override;

    void ShowAccess(bool show);
    // Applies the switches that act on the whole program at once (the text size).
    static void ApplyAccess();

  private:
    void ToggleAccess(AccessOption option);
    void SyncAccessToggles();
    ButtonStateManager* RestoreState() const;
    void RestoreAnswered(bool restored);
};

} // namespace game
