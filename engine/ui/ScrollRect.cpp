/*
 * Turns a drag into a vertical move of the content's anchored position, converting screen pixels
 * to canvas units and clamping to the scrollable range; with no content set, the offset reads 0
 * and setting it does nothing.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/GameObject.h"
#include "engine/input/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

float ScrollRect::Offset() const {
    const RectTransform* rect = content.Get();
    return rect ? rect->AnchoredPosition().y : 0.0f;
}

void ScrollRect::Offset(float offset) {
    RectTransform* rect = content.Get();
    if (!rect)
        return;
    rect->AnchoredPosition({rect->AnchoredPosition().x, std::clamp(offset, 0.0f, MaxOffset())});
}

float ScrollRect::MaxOffset() const {
    const RectTransform* rect = content.Get();
    if (!rect)
        return 0;
    const float window = RectTransform::Of(GetGameObject()).Size().y;
    return std::max(0.0f, rect->Size().y - window);
}

float ScrollRect::PixelsPerUnit() const {
    const RectTransform& window = RectTransform::Of(GetGameObject());
    const float units = window.Size().y;
    // A window 600 units high that covers 900 screen pixels gives 1.5, so a 30 pixel drag moves
    // the content 20 units. A window without height gives 1.
    return units > 0 ? window.ScreenRect().height / units : 1.0f;
}

void ScrollRect::OnPointerDrag(const PointerEventData& event) {
    const float ppu = PixelsPerUnit();
    if (ppu > 0)
        Offset(Offset() + event.delta.y / ppu);
}

void ScrollRect::LateUpdate() {
    // The content may have shrunk under the window.
    if (Offset() > MaxOffset())
        Offset(MaxOffset());
}

} // namespace engine
