/*
 * Holds a sphere's radius and builds its Bullet shape, calling ShapeChanged only when the radius
 * really differs.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

void SphereCollider::Radius(float radius) {
    if (radius == m_radius)
        return;
    m_radius = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::CreateShape(const glm::vec3& scale) const {
    const float largest = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 3, 2) gives 1.5.
    return std::make_unique<btSphereShape>(std::max(std::abs(m_radius) * largest, kMinHalfSize));
}

} // namespace engine
