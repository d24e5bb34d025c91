/*
 * Projects a graphic's layout rectangle to screen pixels, tests points against it and mixes the
 * final colour. The corners come through RectTransform, which syncs the layout first, so a hit
 * test sees current positions.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform& Graphic::Rect() const {
    return RectTransform::Of(GetGameObject());
}

void Graphic::Awake() {
    RectTransform::Of(GetGameObject());
}

std::array<glm::vec2, 4> Graphic::ScreenCorners() const {
    const RectTransform& rect = Rect();
    const auto world = rect.GetWorldCorners();
    return {rect.WorldToScreen(world[0]), rect.WorldToScreen(world[1]), rect.WorldToScreen(world[2]),
            rect.WorldToScreen(world[3])};
}

bool Graphic::ContainsScreenPoint(glm::vec2 screen) const {
    const auto corners = ScreenCorners();
    // Inside a convex quad: on the same side of all four edges (either winding).
    bool anyPositive = false;
    bool anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i];
        const glm::vec2 b = corners[(i + 1) % 4];
        // Positive when the point is left of the edge from a to b. On the edge's line it is 0 and
        // sets neither flag, so border points count as inside.
        const float cross = (b.x - a.x) * (screen.y - a.y) - (b.y - a.y) * (screen.x - a.x);
        anyPositive |= cross > 0;
        anyNegative |= cross < 0;
    }
    const glm::vec2 u = corners[1] - corners[0];
    const glm::vec2 v = corners[3] - corners[0];
    // With all corners at one point every cross is 0, and without this check any screen point
    // would hit.
    const bool degenerate = u.x * v.y - u.y * v.x == 0; // a zero-size rectangle is hit nowhere
    return !degenerate && !(anyPositive && anyNegative);
}

glm::vec4 Graphic::FinalColor(float alpha) const {
    glm::vec4 color = m_color * m_tint;
    color.a *= alpha;
    return color;
}

} // namespace engine
