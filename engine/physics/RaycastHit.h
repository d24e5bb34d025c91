#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// What a ray cast hit. transform is the hit body's transform when the collider belongs to a
// Rigidbody, otherwise the collider's own.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0};
    glm::vec3 normal{0};
    float distance = 0;
    Transform* transform = nullptr;
};

} // namespace engine
