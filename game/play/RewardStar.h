#pragma once

#include "engine/core/Component.h"
#include "engine/core/Pool.h"

#include <glm/glm.hpp>

#include <vector>

namespace game {

// One star flying along a curved path into the top banner; taken from and given back to the pool.
class RewardStar final : public engine::Component {
  public:
    // The pool name of the star template.
    static constexpr const char* kTemplateName = "RewardStar";
    // The star template: a small gold star carrying this component.
    static engine::GameObject* Make(engine::Transform* parent);
    // A star from the pool (made by Make), under parent.
    static RewardStar* Spawn(engine::Transform* parent = nullptr);

    glm::vec3 startPoint{0};
    bool starting = false;
    std::vector<glm::vec3> path;
    glm::vec3 localScale{1};

    // Flies from start to end after delay seconds, taking duation seconds.
    void StartFly(const glm::vec3& start, const glm::vec3& end, float delay, float duation);
    // Back to where the last flight began.
    void Reset();

    // The flight's scale for this path (resting scale, or 0.8 of it for a nearly level flight);
    // fills path.
    glm::vec3 BuildPath(const glm::vec3& start, const glm::vec3& end);

    void Awake() override;
};

} // namespace game
