#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

class UnPackedProgress;

// The new-pack panel: the bar towards the pack fills, then the pack's items are laid out in pairs.
class NewPackOpened final : public engine::Component {
  public:
    static constexpr float kLayoutDelay = 0.1f;
    static constexpr float kTilt = -28.0f;
    static constexpr float kLift = 0.8f;

    engine::Ref<engine::RectTransform> center;
    engine::Ref<engine::GameObject> UnPacked;
    engine::Ref<engine::GameObject> Proccess;
    engine::Ref<game::UnPackedProgress> UnPackedProgress;
    // Shown items, taken from and given back to the object pool.
    std::vector<engine::Ref<engine::GameObject>> items;
    float width = 2;

    void Render(int stage, std::vector<engine::GameObject*> objects);
    void Hide();
    // Where item index goes, relative to the centre's world position.
    glm::vec3 Offset(size_t index) const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Unpack();
    void Layout();
    void GiveBack();
};

} // namespace game
