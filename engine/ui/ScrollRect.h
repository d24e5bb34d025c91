#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerHandler.h"

namespace engine {

class RectTransform;

// A vertical list moved by a finger: the content rectangle (a child, anchored at the top) slides
// up and down inside this object's rectangle by as much as the finger moves, and stops at either
// end. Put a RectMask beside it to hide what lies outside, and a raycast-target graphic so that
// presses between the rows reach it.
class ScrollRect final : public Component, public IDragHandler {
  public:
    // Set in the scene.
    Ref<RectTransform> content;

    // How far the content's top lies above the window's top, in canvas units: 0 at the start.
    float Offset() const;
    // Clamped to 0 ... MaxOffset().
    void Offset(float offset);
    // Content height minus window height, or 0 when it all fits.
    float MaxOffset() const;

    void OnPointerDrag(const PointerEventData& event) override;
    void LateUpdate() override;

  private:
    // Screen pixels per canvas unit of the window.
    float PixelsPerUnit() const;
};

} // namespace engine
