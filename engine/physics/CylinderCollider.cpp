/*
 * Builds an upright Bullet cylinder from a radius and a height, and asks for a rebuild only when a
 * setter really changes one of them.
 */
#include "engine/physics/CylinderCollider.h"

#include "engine/physics/PhysicsTuning.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

void CylinderCollider::Radius(float radius) {
    if (radius == m_radius)
        return;
    m_radius = radius;
    ShapeChanged();
}

void CylinderCollider::Height(float height) {
    if (height == m_height)
        return;
    m_height = height;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CylinderCollider::CreateShape(const glm::vec3& scale) const {
    // The base stays round, so the larger horizontal scale wins: radius 0.5 at scale (2, 1, 3)
    // gives 1.5.
    const float radius = std::max(std::abs(m_radius) * std::max(scale.x, scale.z), kMinHalfSize);
    const float halfHeight = std::max(std::abs(m_height) * scale.y * 0.5f, kMinHalfSize);
    auto shape = std::make_unique<btCylinderShape>(btVector3(radius, halfHeight, radius));
    shape->setMargin(std::min(PhysicsTuning::kCollisionMargin, 0.25f * std::min(radius, halfHeight)));
    return shape;
}

} // namespace engine
