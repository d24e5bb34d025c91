/*
 * Intersects the screen boxes of the enabled masks from an object up to the top of its tree.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

Rect RectMask::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width);
    const float y1 = std::min(a.y + a.height, b.y + b.height);
    // Boxes spanning x 0 to 10 and 20 to 25 would give width -10; the clamp makes it 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

std::optional<Rect> RectMask::ClipOf(const GameObject& object) {
    std::optional<Rect> clip;
    for (const Transform* t = &object.GetTransform(); t; t = t->Parent()) {
        const GameObject& holder = t->GetGameObject();
        const RectMask* mask = holder.GetComponent<RectMask>();
        if (!mask || !mask->Enabled())
            continue;
        const RectTransform* rect = holder.GetComponent<RectTransform>();
        const Rect box = rect ? rect->ScreenRect() : Rect{};
        // The first mask found sets the box, and later ones can only shrink it.
        clip = clip ? Intersect(*clip, box) : box;
    }
    return clip;
}

} // namespace engine
