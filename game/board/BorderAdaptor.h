#pragma once

#include "engine/core/Component.h"

namespace engine {
class RectTransform;
class Transform;
} // namespace engine

namespace game {

// Fits the box to the screen when it becomes active: the side walls just outside the camera's
// view, the top and bottom walls under the two interface bars, and the match point a fixed
// distance into the field from the bottom bar.
class BorderAdaptor final : public engine::Component {
  public:
    // How far the side walls' centres stand beyond the view's edges.
    static constexpr float kSideOffset = 1.95f;
    // How far the top and bottom walls' centres stand beyond the bars' lines.
    static constexpr float kEndOffset = 1.6f;
    // The match point's distance into the field from the bottom bar's line.
    static constexpr float kMatchPointOffset = 2.35f;
    // The floor height the bars are projected onto.
    static constexpr float kFloorPlaneY = -0.2f;

    engine::Ref<engine::Transform> Leftboard;
    engine::Ref<engine::Transform> Rightboard;
    engine::Ref<engine::Transform> MatchPoint;
    engine::Ref<engine::Transform> BottomBorder;
    engine::Ref<engine::Transform> TopBorder;
    engine::Ref<engine::RectTransform> BottomUI;
    engine::Ref<engine::RectTransform> TopbannerUI;

    void OnEnable() override;
    // Places the walls and the match point from the main camera and the bars.
    void ApplyBoard();
};

} // namespace game
