/*
 * Keeps a running offset from the top and pins each active child to the parent's top centre:
 * heights of 100 and 50 put the second at -100 and return 150.
 */
#include "engine/ui/VerticalLayout.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float VerticalLayout::Arrange() const {
    float top = 0;
    for (Transform* child : GetTransform().Children()) {
        GameObject& object = child->GetGameObject();
        if (!object.ActiveSelf())
            continue;
        RectTransform& rect = RectTransform::Of(object);
        rect.Anchors({0.5f, 1}, {0.5f, 1});
        rect.Pivot({0.5f, 1});
        rect.AnchoredPosition({rect.AnchoredPosition().x, -top});
        top += rect.Size().y;
    }
    return top;
}

} // namespace engine
