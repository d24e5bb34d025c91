#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {
class Camera;
class CanvasScaler;
} // namespace engine

namespace game {

class BorderAdaptor;

// Keeps the level's camera and interface fitted to the window's shape, from 9 : 21 to 3 : 4: the
// view is never narrower than the widest grid needs nor shorter than at 9 : 16, its bottom edge
// stays put (so the hole keeps its place), and the interface scales by width on tall screens and
// by height on wide ones, so that the bars cover the same strips of the box. When the window
// changes shape the board is framed again.
class BoardFit final : public engine::Component {
  public:
    static constexpr float kOrthographicSize = 6;
    static constexpr float kPortraitAspect = 9.0f / 16.0f;
    // Half the view's width at 9 : 16.
    static constexpr float kHalfWidth = kOrthographicSize * kPortraitAspect;
    // The view's bottom edge on the floor (world z).
    static constexpr float kViewBottom = 0.9f - kOrthographicSize;

    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::CanvasScaler> scaler;
    engine::Ref<BorderAdaptor> border;

    // The camera's size for a screen of this shape.
    static float OrthographicSizeFor(float aspect);
    // Fits camera and canvas to the screen now (the board is framed by the caller).
    void Fit();
    void Update() override;

  private:
    glm::ivec2 m_fitted{0};
};

} // namespace game
