#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {
class RectTransform;
class Transform;
} // namespace engine

namespace game {

// Fits the box to the screen when it becomes active: the side walls just outside the camera's
// view, the top and bottom walls beyond the two interface bars' inner edges, and the match point a
// fixed distance into the field from the bottom bar. The field between the walls becomes the
// current PlayField.
class BorderAdaptor final : public engine::Component {
  public:
    // How far the side walls' centres stand beyond the view's edges.
    static constexpr float kSideOffset = 1.95f;
    // How far the top and bottom walls' centres stand beyond the bars' inner edges.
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
    void OnDisable() override;
    // Places the walls and the match point from the main camera and the bars.
    void ApplyBoard();
    // Where the camera sees a bar's edge that faces the board, on the floor plane: the bars'
    // centres lie half a bar deeper under the interface.
    static glm::vec3 InnerEdgeOnFloor(const engine::RectTransform& bar, bool topBar,
                                      const glm::vec3& forward);
};

} // namespace game
