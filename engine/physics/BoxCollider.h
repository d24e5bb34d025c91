#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of Size (full edge lengths, local units) around Center.
class BoxCollider final : public Collider {
  public:
    glm::vec3 Size() const { return m_size; }
    void Size(const glm::vec3& size);

  protected:
    std::unique_ptr<btCollisionShape> CreateShape(const glm::vec3& scale) const override;

  private:
    glm::vec3 m_size{1};
};

} // namespace engine
