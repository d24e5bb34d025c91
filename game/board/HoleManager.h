#pragma once

#include "engine/core/Component.h"
#include "engine/tween/Sequence.h"

namespace engine {
class GameObject;
}

namespace game {

// The hole of the match zone: slides its two doors apart and back for a collected item, and plays
// the collect and eject effects.
class HoleManager final : public engine::Component {
  public:
    // How far each door slides beyond its own width.
    static constexpr float kDoorGap = 0.3f;
    static constexpr float kCloseDuration = 0.1f;

    // The doors, found as the children "DoorLeft" and "DoorRight" on the first frame.
    engine::Ref<engine::GameObject> left;
    engine::Ref<engine::GameObject> right;
    // Door opening time.
    float duration = 0.15f;
    engine::Ref<engine::GameObject> CollectEffect;
    engine::Ref<engine::GameObject> EjectEffect;
    // The running door sequence.
    engine::Sequence seq;

    // Adds the component to an existing hole object (its doors are found on the first frame).
    static HoleManager* Build(engine::GameObject& hole, engine::GameObject* collectEffect,
                              engine::GameObject* ejectEffect);

    void Start() override;

    // After delay the doors open, stay open for duration and close; the collect effect plays now.
    void Open(float delay);
    // The eject effect and the sound "Merge Fail".
    void Eject();

  private:
    void FindDoors();
};

} // namespace game
