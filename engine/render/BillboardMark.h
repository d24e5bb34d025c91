#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine {

// A small flat shape that always faces the camera, above its object: a dark outline behind a
// light face, so it reads on any colour.
class BillboardMark final : public Component {
  public:
    // Every enabled mark on an active object, in the order they were enabled.
    static const std::vector<BillboardMark*>& AllEnabled() { return s_enabled; }

    UiShape shape = UiShape::Circle;
    glm::vec4 face{1, 1, 1, 1};
    glm::vec4 outline{0.08f, 0.08f, 0.12f, 1};
    float size = 0.5f;         // world units
    float faceShare = 0.72f;   // the face's size over the outline's
    glm::vec3 offset{0, 1, 0}; // from the object's position, in world units

    ~BillboardMark() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    static inline std::vector<BillboardMark*> s_enabled;
};

} // namespace engine
