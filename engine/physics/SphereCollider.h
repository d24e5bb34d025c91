#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere; the largest axis of the object's scale scales its radius.
class SphereCollider final : public Collider {
  public:
    float Radius() const { return m_radius; }
    void Radius(float radius);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

  private:
    float m_radius = 0.5f;
};

} // namespace engine
