#pragma once

#include <glm/glm.hpp>

namespace engine {

// A world-space axis-aligned box given by its centre and half size, as colliders report it.
struct ColliderBounds {
    glm::vec3 center{0};
    glm::vec3 extents{0};

    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    glm::vec3 size() const { return extents * 2.0f; }
    bool Contains(const glm::vec3& point) const {
        const glm::vec3 d = glm::abs(point - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

} // namespace engine
