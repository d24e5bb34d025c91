#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule along a local axis (Direction 0 = x, 1 = y, 2 = z). Height is the full length, caps
// included; a height below twice the radius gives a sphere.
class CapsuleCollider final : public Collider {
  public:
    float Radius() const { return m_radius; }
    void Radius(float radius);
    float Height() const { return m_height; }
    void Height(float height);
    int Direction() const { return m_direction; }
    void Direction(int axis);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

  private:
    float m_radius = 0.5f;
    float m_height = 2.0f;
    int m_direction = 1;
};

} // namespace engine
