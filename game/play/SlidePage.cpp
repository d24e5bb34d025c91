#include "game/play/SlidePage.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace game {

void SlidePage::Awake() {
    if (!GetGameObject().GetComponent<engine::CanvasGroup>())
        GetGameObject().AddComponent<engine::CanvasGroup>();
}

void SlidePage::LateUpdate() {
    engine::RectTransform* viewport = Viewport.Get();
    auto* group = GetGameObject().GetComponent<engine::CanvasGroup>();
    if (!viewport || !group)
        return;
    const auto corners = viewport->GetWorldCorners();
    const float width = std::abs(corners[1].x - corners[0].x);
    if (width <= 0)
        return;
    const float offset = std::abs(engine::RectTransform::Of(GetGameObject()).WorldPosition().x -
                                  (corners[0].x + corners[1].x) / 2);
    const float shown = std::clamp(1 - offset / width, 0.0f, 1.0f);
    group->Alpha(shown);
    group->Interactable(shown > 0.5f);
    group->BlocksRaycasts(shown > 0.5f);
}

} // namespace game
