#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

// The pre-level popup's content: the level title, the UFO panel or its lock, play and info.
class BoostersSelect final : public engine::Component {
  public:
    // Set in the scene.
    engine::Ref<engine::Text> title;
    engine::Ref<engine::GameObject> Close;
    engine::Ref<engine::GameObject> UFOPanel;
    engine::Ref<engine::GameObject> Lock;

    void EnableClose(bool enable);
    void Play();
    void Info();

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace game
