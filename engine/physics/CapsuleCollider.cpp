/*
 * Builds a Bullet capsule from a radius, a full height and an axis. Each setter ignores an
 * unchanged value and otherwise calls ShapeChanged, while CreateShape turns the settings and scale
 * into the shape.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Log.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

void CapsuleCollider::Radius(float radius) {
    if (radius == m_radius)
        return;
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::Height(float height) {
    if (height == m_height)
        return;
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::Direction(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider on '{}': direction {} is not an axis (0, 1 or 2)", Name(), axis);
        // A bad axis keeps the old one, since CreateShape uses it to index the scale.
        return;
    }
    if (axis == m_direction)
        return;
    m_direction = axis;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const {
    const int across1 = (m_direction + 1) % 3;
    const int across2 = (m_direction + 2) % 3;
    const float radius =
        std::max(std::abs(m_radius) * std::max(scale[across1], scale[across2]), kMinHalfSize);
    const float height = std::abs(m_height) * scale[m_direction];
    // Bullet takes the length between the cap centres. Radius 0.5 and height 2 give 1; scaling x
    // by 2 makes the radius 1 and leaves 0, a sphere.
    const float straight = std::max(0.0f, height - 2.0f * radius);
    switch (m_direction) {
    case 0:
        return std::make_unique<btCapsuleShapeX>(radius, straight);
    case 2:
        return std::make_unique<btCapsuleShapeZ>(radius, straight);
    default:
        return std::make_unique<btCapsuleShape>(radius, straight);
    }
}

} // namespace engine
