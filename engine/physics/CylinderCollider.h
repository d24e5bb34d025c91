#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// An upright cylinder (local y axis) of Height around Center.
class CylinderCollider final : public Collider {
  public:
    float Radius() const { return m_radius; }
    void Radius(float radius);
    float Height() const { return m_height; }
    void Height(float height);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

  private:
    float m_radius = 0.5f;
    float m_height = 1.0f;
};

} // namespace engine
