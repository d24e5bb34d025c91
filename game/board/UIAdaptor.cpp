/*
 * Multiplies the anchored position of an element by the ratio of the canvas's reference resolution
 * to the screen, along the one axis that Mode picks; without a CanvasScaler above it the element
 * stays put.
 */
#include "game/board/UIAdaptor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace game {

void UIAdaptor::OnEnable() {
    const auto* scaler = GetGameObject().GetComponentInParent<engine::CanvasScaler>();
    if (!scaler)
        return;
    const glm::vec2 reference = scaler->ReferenceResolution();
    const float screenWidth = static_cast<float>(engine::Screen::Width());
    const float screenHeight = static_cast<float>(engine::Screen::Height());
    engine::RectTransform& rect = engine::RectTransform::Of(GetGameObject());
    glm::vec2 position = rect.AnchoredPosition();
    switch (Mode) {
    case MatchModel::Width:
        // Reference height 1920 on a screen 960 high gives a factor of 2, then 0.8 on top: 1.6 in
        // all.
        position.x *= reference.y / screenHeight;
        if (reference.y > screenHeight)
            position.x *= 0.8f;
        break;
    case MatchModel::Height:
        // Reference width 1080 on a screen 1440 wide scales y by 0.75; a narrower screen leaves y
        // alone.
        if (reference.x <= screenWidth)
            position.y *= reference.x / screenWidth;
        break;
    case MatchModel::WidthAndHeight:
        break;
    }
    rect.AnchoredPosition(position);
}

} // namespace game
