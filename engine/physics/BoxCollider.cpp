#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/PhysicsTuning.h"

#include <algorithm>

namespace engine {

void BoxCollider::Size(const glm::vec3& size) {
    if (size == m_size)
        return;
    m_size = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::CreateShape(const glm::vec3& scale) const {
    const glm::vec3 half = glm::max(glm::abs(m_size) * scale * 0.5f, glm::vec3(kMinHalfSize));
    auto shape = std::make_unique<btBoxShape>(ToBt(half));
    // Bullet rounds a box by its margin inside the given size; a thin plate needs a thin margin.
    shape->setMargin(std::min(PhysicsTuning::kCollisionMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return shape;
}

} // namespace engine
