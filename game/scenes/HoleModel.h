#pragma once

#include <glm/glm.hpp>

namespace engine {
class GameObject;
}

namespace game {

// The hole's look: a dark pit sunk in a gold rim, closed by two half-round doors that meet in a
// seam across the middle. The doors are the children "DoorLeft" and "DoorRight" the hole's
// manager slides apart.
struct HoleModel {
    float radius = 0.8f; // the pit's
    float rimWidth = 0.18f;
    float seam = 0.05f; // the gap between the closed doors

    engine::GameObject* Build(const glm::vec3& position) const;
};

} // namespace game
