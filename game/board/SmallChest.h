#pragma once

#include "game/board/ItemsInside.h"

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>

namespace engine {
class BoxCollider;
class CapsuleCollider;
class Collider;
class GameObject;
} // namespace engine

namespace game {

class ObjectItem;

// The small chest under the pile: a key item ("chestKeyS") dropped on it is taken, the key shows
// on the chest and its animation's event opens the chest, whose contents jump out into the box.
class SmallChest final : public engine::Component {
  public:
    static constexpr const char* kKeyId = "chestKeyS";
    static constexpr glm::vec3 kPosition{0, -0.9f, 1};
    // The key item hangs this far below the shown key while it is over the chest.
    static constexpr glm::vec3 kKeyPlaceOffset{0, -1.5f, 0};
    static constexpr float kTriggerDelay = 0.3f;
    static constexpr float kShrinkDelay = 0.9f;
    static constexpr float kOpenRadius = 1.8f;
    static constexpr float kSettledRadius = 1.1f;
    static constexpr float kReturnDelay = 1.1f;
    static constexpr float kLaunchDuration = 0.15f;
    // Spacing of the contents' two rows and their columns before the launch.
    static constexpr float kLaunchSpacing = 0.5f;

    // Set on the template.
    engine::Ref<engine::GameObject> key;
    engine::Ref<engine::GameObject> Chest;
    engine::Ref<engine::GameObject> OpenEffects;
    engine::Ref<engine::BoxCollider> BoxCollider;
    engine::Ref<engine::CapsuleCollider> CapsuleCollider;

    // Adds the key, the open effect, the two colliders and the component to a chest object built
    // from the container template (its children become Chest).
    static SmallChest* Attach(engine::GameObject& chestObject);

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The key item reports from the preview above the chest.
    void HandleFinished(ObjectItem* item, bool isMatch);
    // Plays the opening and throws the contents out.
    void Open();
    bool Opened() const { return m_opened; }

    // Where item i of n stands, from the chest, before it is launched: two rows, columns 0.5 apart.
    static glm::vec3 LaunchOffset(int index, int count);

  private:
    // The key item over the chest, or null for any other collider.
    static ObjectItem* KeyItem(engine::Collider& other);
    glm::vec3 KeyPlace() const;

    bool m_opened = false;
    // Colliders of each key item now inside (an item is a compound of parts).
    ItemsInside m_inside;
};

} // namespace game
