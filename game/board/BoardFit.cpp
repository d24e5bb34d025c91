/*
 * Derives camera size and canvas scaling from the window's shape, and repeats this, followed by
 * the walls, whenever Update sees a new pixel size.
 */
#include "game/board/BoardFit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "game/board/BorderAdaptor.h"

#include <algorithm>

namespace game {

float BoardFit::OrthographicSizeFor(float aspect) {
    if (!(aspect > 0))
        return kOrthographicSize;
    // 9 : 21 gives 3.375 / 0.4286 = 7.875; 3 : 4 gives 4.5 and stays at 6.
    return std::max(kOrthographicSize, kHalfWidth / aspect);
}

void BoardFit::Fit() {
    m_fitted = {engine::Screen::Width(), engine::Screen::Height()};
    engine::Camera* view = camera.Get();
    if (!view)
        return;
    const float aspect = view->Aspect();
    const float size = OrthographicSizeFor(aspect);
    view->OrthographicSize(size);
    glm::vec3 position = view->GetTransform().Position();
    // The view reaches size below its centre, so this holds the bottom edge at kViewBottom: size
    // 7.875 gives z = 2.775.
    position.z = kViewBottom + size;
    view->GetTransform().Position(position);
    if (engine::CanvasScaler* canvasScaler = scaler.Get()) {
        canvasScaler->MatchWidthOrHeight(aspect > kPortraitAspect ? 1.0f : 0.0f);
        if (const auto* canvas = canvasScaler->GetComponent<engine::Canvas>())
            canvas->SyncPose();
    }
}

void BoardFit::Update() {
    if (m_fitted == glm::ivec2(engine::Screen::Width(), engine::Screen::Height()))
        return;
    Fit();
    if (BorderAdaptor* framing = border.Get())
        framing->ApplyBoard();
}

} // namespace game
