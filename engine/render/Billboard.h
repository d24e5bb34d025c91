#pragma once

#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

namespace engine {

// One particle as the renderer draws it: a camera-facing square in world units. Particle
// systems hand these over each frame (RenderFrame::billboards).
struct Billboard {
    glm::vec3 position{0};
    float size = 0.1f;               // edge length in world units
    glm::vec4 color{1};              // straight alpha
    float rotation = 0;              // degrees, counter-clockwise on screen
    UiShape shape = UiShape::Circle; // Rect, Circle, Star, Heart... as the UI draws them
};

} // namespace engine
