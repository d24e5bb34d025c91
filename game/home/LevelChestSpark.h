#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class Transform;
} // namespace engine

namespace game {

// The spark that runs along the level ring and, when a block of ten is complete, spirals out of
// it into the level chest, which then opens (OPEN_LEVEL_CHEST).
class LevelChestSpark final : public engine::Component {
  public:
    static constexpr float kFullBlock = 0.918f;
    static constexpr float kFlightTime = 0.5f;
    static constexpr int kPathPoints = 11;
    static constexpr glm::vec3 kChestOffset{40, 10, 0};

    engine::Ref<engine::GameObject> spark;
    engine::Ref<engine::RectTransform> cursor;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> center;
    float duration = 0.3f;
    float radius = 240;

    // The point of the ring (relative to its centre) that fill f reaches; the ring grows clockwise
    // from the bottom.
    static glm::vec2 OnRing(float fill, float radius);
    // The logarithmic spiral from c to t (both in the centre's frame), kPathPoints points.
    static std::vector<glm::vec3> Spiral(glm::vec2 c, glm::vec3 t);

    void DoSark(float from, float to, float duration);
    void FlyToTarget();

  private:
    engine::Routine Run(float from, float to, float seconds);
    void Place(float fill);
    void Hide();

    engine::RoutineHandle m_running{};
};

} // namespace game
