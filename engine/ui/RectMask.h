#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"

#include <optional>

namespace engine {

class GameObject;

// Clips the drawing and the pointer hits of everything below its object to its rectangle (the
// screen box around it), as a scrolling list's window does.
class RectMask final : public Component {
  public:
    // The screen box the enabled masks on object and above it leave visible; none when no mask
    // is there. Masks that do not overlap leave an empty box.
    static std::optional<Rect> ClipOf(const GameObject& object);
    // The part of a that lies in b (zero size when they do not overlap).
    static Rect Intersect(const Rect& a, const Rect& b);
};

} // namespace engine
