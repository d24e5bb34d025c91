/*
 * Turns the main camera's view and the two interface bars into wall positions and a PlayField. The
 * bars' edges are cast along the camera's forward direction onto the floor plane, and the points
 * found there place the end walls and the field's limits. References that are not set are skipped.
 */
#include "game/board/BorderAdaptor.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/board/PlayField.h"
#include "game/board/SafeAreaAdaptor.h"
#include "game/board/Utils.h"

#include <array>

namespace game {

// ApplyBoard runs again after the safe-area call so that the walls follow the bars wherever that
// call leaves them.
void BorderAdaptor::OnEnable() {
    ApplyBoard();
    SafeAreaAdaptor::Instance()->SafeArea();
    ApplyBoard();
}

void BorderAdaptor::OnDisable() {
    PlayField::Clear();
}

glm::vec3 BorderAdaptor::InnerEdgeOnFloor(const engine::RectTransform& bar, bool topBar,
                                          const glm::vec3& forward) {
    // Corners: bottom-left, bottom-right, top-right, top-left.
    const std::array<glm::vec3, 4> corners = bar.GetWorldCorners();
    // The top bar faces the board with its bottom edge, the bottom bar with its top edge.
    const glm::vec3 edge = topBar ? (corners[0] + corners[1]) * 0.5f : (corners[2] + corners[3]) * 0.5f;
    return Utils::GetRayIntersectionPlane(edge, forward, {0, kFloorPlaneY, 0}, {0, 1, 0});
}

void BorderAdaptor::ApplyBoard() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return;
    const float halfWidth = camera->OrthographicSize() * camera->Aspect();
    if (Leftboard) {
        glm::vec3 left = Leftboard->Position();
        // With size 6 at 9 : 16 halfWidth is 3.375, so the walls stand at -5.325 and, mirrored,
        // 5.325.
        left.x = -kSideOffset - halfWidth;
        Leftboard->Position(left);
        if (Rightboard) {
            glm::vec3 right = Rightboard->Position();
            right.x = -left.x;
            Rightboard->Position(right);
        }
    }
    PlayField field;
    field.left = -halfWidth;
    field.right = halfWidth;
    const glm::vec3 forward = camera->GetTransform().Forward();
    if (TopbannerUI) {
        const glm::vec3 top = InnerEdgeOnFloor(*TopbannerUI, true, forward);
        field.top = top.z;
        if (TopBorder)
            TopBorder->Position(top + glm::vec3(0, 0, kEndOffset));
    }
    if (BottomUI) {
        const glm::vec3 bottom = InnerEdgeOnFloor(*BottomUI, false, forward);
        field.bottom = bottom.z;
        if (BottomBorder)
            BottomBorder->Position(bottom + glm::vec3(0, 0, -kEndOffset));
        if (MatchPoint) {
            // The match point keeps to the bar's own line (its centre), which puts the hole's rim on
            // the bar's inner edge.
            const glm::vec3 line = Utils::GetRayIntersectionPlane(BottomUI->WorldPosition(), forward,
                                                                  {0, kFloorPlaneY, 0}, {0, 1, 0});
            glm::vec3 point = MatchPoint->Position();
            point.z = line.z + kMatchPointOffset;
            MatchPoint->Position(point);
        }
    }
    // One bar alone leaves a limit unmeasured, so the current field is then kept as it was.
    if (TopbannerUI && BottomUI)
        PlayField::Current(field);
}

} // namespace game
