#pragma once

#include "engine/physics/Collider.h"

#include <memory>
#include <vector>

namespace engine {

// The convex hull of a set of points in local space (a mesh's vertices, say), cut down to at
// most ReducedHull::kMaxPoints points at the object's scale.
class MeshCollider final : public Collider {
  public:
    const std::vector<glm::vec3>& ConvexPoints() const;
    void SetConvexPoints(std::vector<glm::vec3> points);
    // Points many colliders share (an item template's): the reduced hull is worked out once per
    // scale and kept for all of them.
    void SetSharedConvexPoints(std::shared_ptr<const std::vector<glm::vec3>> points);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

  private:
    std::shared_ptr<const std::vector<glm::vec3>> m_points;
    bool m_shared = false;
};

} // namespace engine
