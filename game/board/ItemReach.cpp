#include "game/board/ItemReach.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/board/ObjectItem.h"
#include "game/board/Utils.h"

#include <array>

namespace game {

namespace {

// Points tried over the item's box, as fractions of its half extents, the middle first.
constexpr std::array<float, 7> kSpots{0.0f, 0.3f, -0.3f, 0.6f, -0.6f, 0.85f, -0.85f};

bool OnScreen(glm::vec2 screen) {
    return screen.x >= 0 && screen.y >= 0 && screen.x < static_cast<float>(engine::Screen::Width()) &&
           screen.y < static_cast<float>(engine::Screen::Height());
}

const ObjectItem* ItemOf(const engine::Collider& collider) {
    for (const engine::Transform* t = &collider.GetTransform(); t; t = t->Parent())
        if (const ObjectItem* item = t->GetGameObject().GetComponent<ObjectItem>())
            return item;
    return nullptr;
}

} // namespace

ItemReach ItemReach::Of(const ObjectItem& item) {
    ItemReach reach;
    const engine::Camera* camera = engine::Camera::Main();
    if (!camera) {
        reach.blocked = Blocked::NoCamera;
        return reach;
    }
    const engine::ColliderBounds bounds = item.CombinedBounds();
    const float maxDistance = camera->FarClipPlane() - camera->NearClipPlane();
    bool anyOnScreen = false, anyClear = false;
    for (float fz : kSpots)
        for (float fx : kSpots) {
            const glm::vec3 spot =
                bounds.center + glm::vec3(fx * bounds.extents.x, bounds.extents.y, fz * bounds.extents.z);
            const glm::vec3 projected = camera->WorldToScreenPoint(spot);
            const glm::vec2 screen(projected.x, projected.y);
            if (!OnScreen(screen))
                continue;
            anyOnScreen = true;
            if (Utils::IsScreenPointOverUIObject(screen))
                continue;
            anyClear = true;
            // The same ray the event system picks with: the first collider not on "Ignore Raycast".
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(camera->ScreenPointToRay(screen), hit, maxDistance) || !hit.collider)
                continue;
            const ObjectItem* front = ItemOf(*hit.collider);
            if (front == &item) {
                reach.reachable = true;
                reach.screen = screen;
                reach.blocked = Blocked::None;
                return reach;
            }
            if (reach.coveredByName.empty()) {
                reach.coveredBy = front ? front->GetGameObject().InstanceId() : 0;
                reach.coveredByName = front ? front->Id() : hit.collider->GetGameObject().Name();
            }
        }
    reach.blocked = !anyOnScreen ? Blocked::OffScreen : !anyClear ? Blocked::UnderInterface : Blocked::Covered;
    return reach;
}

std::string ItemReach::Reason(const ObjectItem& item) const {
    const std::string name = "item " + std::to_string(item.GetGameObject().InstanceId());
    switch (blocked) {
    case Blocked::None:
        return {};
    case Blocked::NoCamera:
        return "no camera looks at the board";
    case Blocked::OffScreen:
        return name + " is off the screen";
    case Blocked::UnderInterface:
        return name + " is under the interface";
    case Blocked::Covered:
        if (coveredBy != 0)
            return name + " is covered by another item (uid " + std::to_string(coveredBy) + ", " + coveredByName +
                   ")";
        return name + " is covered by " + (coveredByName.empty() ? "something else" : "\"" + coveredByName + "\"");
    }
    return {};
}

} // namespace game
