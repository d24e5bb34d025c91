#include "engine/physics/ConeCollider.h"

#include "engine/physics/PhysicsTuning.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

void ConeCollider::Radius(float radius) {
    if (radius == m_radius)
        return;
    m_radius = radius;
    ShapeChanged();
}

void ConeCollider::Height(float height) {
    if (height == m_height)
        return;
    m_height = height;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> ConeCollider::CreateShape(const glm::vec3& scale) const {
    const float radius = std::max(std::abs(m_radius) * std::max(scale.x, scale.z), kMinHalfSize);
    const float height = std::max(std::abs(m_height) * scale.y, 2.0f * kMinHalfSize);
    // Bullet grows a cone by its margin; shrink the core so the outside keeps the given size.
    const float margin = std::min(PhysicsTuning::kCollisionMargin, 0.25f * std::min(radius, height * 0.5f));
    auto shape = std::make_unique<btConeShape>(radius - margin, height - 2.0f * margin);
    shape->setMargin(margin);
    return shape;
}

} // namespace engine
