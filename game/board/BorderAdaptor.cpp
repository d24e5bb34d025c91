#include "game/board/BorderAdaptor.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "game/board/SafeAreaAdaptor.h"
#include "game/board/Utils.h"

namespace game {

void BorderAdaptor::OnEnable() {
    ApplyBoard();
    SafeAreaAdaptor::Instance()->SafeArea();
    ApplyBoard();
}

void BorderAdaptor::ApplyBoard() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera)
        return;
    const float halfWidth = camera->OrthographicSize() * camera->Aspect();
    if (Leftboard) {
        glm::vec3 left = Leftboard->Position();
        left.x = -kSideOffset - halfWidth;
        Leftboard->Position(left);
        if (Rightboard) {
            glm::vec3 right = Rightboard->Position();
            right.x = -left.x;
            Rightboard->Position(right);
        }
    }
    // Where the camera sees a bar on the floor.
    const glm::vec3 forward = camera->GetTransform().Forward();
    auto onFloor = [&forward](const engine::RectTransform& bar) {
        return Utils::GetRayIntersectionPlane(bar.WorldPosition(), forward, {0, kFloorPlaneY, 0}, {0, 1, 0});
    };
    if (TopbannerUI && TopBorder)
        TopBorder->Position(onFloor(*TopbannerUI) + glm::vec3(0, 0, kEndOffset));
    if (BottomUI) {
        const glm::vec3 bottom = onFloor(*BottomUI);
        if (BottomBorder)
            BottomBorder->Position(bottom + glm::vec3(0, 0, -kEndOffset));
        if (MatchPoint) {
            glm::vec3 point = MatchPoint->Position();
            point.z = bottom.z + kMatchPointOffset;
            MatchPoint->Position(point);
        }
    }
}

} // namespace game
