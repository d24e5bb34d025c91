#pragma once

#include "engine/tween/Sequence.h"
#include "game/services/Singleton.h"

#include <glm/glm.hpp>

#include <functional>

namespace engine {
class CapsuleCollider;
class GameObject;
} // namespace engine

namespace game {

// Opens the match zone at the start of a level (its collider becomes a trigger): at once on the
// first frame, or after a short sweep of the start panel and the blocker when Init came first.
class StageInitialEffect final : public Singleton<StageInitialEffect> {
  public:
    // Set in the scene.
    engine::Ref<engine::GameObject> InitColliderPanel;
    engine::Ref<engine::GameObject> MatchPanelBlocker;
    engine::Ref<engine::CapsuleCollider> MatchPanelCollider;
    // Hides the tutorial's hint; stands for the tutorial until it exists in the scene.
    std::function<void()> tutorial;

    // Remembered on the first frame.
    glm::vec3 blockerPosition{0};
    glm::vec3 colliderPanelPosition{0};
    bool shouldMove = false;
    bool inited = false;

    // Runs the opening sweep now, or on the first frame if that has not come yet.
    void Init();
    // Closes the zone again and puts the panel and the blocker back.
    void Reset();
    // Opens the zone at once and hides the tutorial.
    void Deactive();
    // The zone is open: its collider is a trigger.
    bool IsOpen() const;

    void Start() override;
    void OnDestroy() override;

  private:
    void DoMove();

    engine::Sequence m_sequence;
};

} // namespace game
