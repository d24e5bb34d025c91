#include "engine/physics/MeshCollider.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsTuning.h"

#include <algorithm>

namespace engine {

void MeshCollider::SetConvexPoints(std::vector<glm::vec3> points) {
    m_points = std::move(points);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::CreateShape(const glm::vec3& scale) const {
    if (m_points.empty()) {
        Log::Error("MeshCollider on '{}' has no points; it takes no part in physics", Name());
        return nullptr;
    }
    auto shape = std::make_unique<btConvexHullShape>();
    glm::vec3 min(m_points.front() * scale), max(min);
    for (const glm::vec3& point : m_points) {
        const glm::vec3 scaled = point * scale;
        shape->addPoint(ToBt(scaled), false);
        min = glm::min(min, scaled);
        max = glm::max(max, scaled);
    }
    shape->recalcLocalAabb();
    // Inner points only slow down every support query.
    if (m_points.size() > 4)
        shape->optimizeConvexHull();
    const glm::vec3 half = glm::max((max - min) * 0.5f, glm::vec3(kMinHalfSize));
    shape->setMargin(std::min(PhysicsTuning::kCollisionMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return shape;
}

} // namespace engine
