#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

// The convex hull of a set of points in local space (a mesh's vertices, say).
class MeshCollider final : public Collider {
  public:
    const std::vector<glm::vec3>& ConvexPoints() const { return m_points; }
    void SetConvexPoints(std::vector<glm::vec3> points);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

  private:
    std::vector<glm::vec3> m_points;
};

} // namespace engine
