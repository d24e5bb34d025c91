#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class SettingsStore;
class Text;
} // namespace engine

namespace game {

// Tells the player, once per run, that progress is not reaching the disk: watches the settings
// store's last flush and shows "Progress cannot be saved: <reason>" for a few seconds. Lives on an
// object that outlasts scene changes.
class SaveNotice final : public engine::Component {
  public:
    static constexpr double kShownSeconds = 6;

    engine::SettingsStore* store = nullptr;
    engine::Text* text = nullptr;
    engine::GameObject* panel = nullptr; // holds text; shown while the notice is

    // Makes the notice's canvas and label on an object kept across scenes.
    static SaveNotice* Create(engine::SettingsStore& store);

    void Update() override;
    bool Shown() const { return m_shownAt >= 0; }

  private:
    double m_shownAt = -1;
};

} // namespace game
