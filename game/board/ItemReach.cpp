/*
 * Decides whether a touch could pick an item, by trying a grid of points over the top of its box.
 * Of projects the points to the screen, casts a ray through each one that lands there and stops at
 * the first that meets the item clear of the interface. When none does, a second pass over the
 * remembered hits works out what is in the way, and Reason turns that into text.
 */
#include "game/board/ItemReach.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/board/ObjectItem.h"
#include "game/board/Utils.h"

#include <array>
#include <vector>

namespace game {

namespace {

// Points tried over the item's box, as fractions of its half extents, the middle first.
constexpr std::array<float, 7> kSpots{0.0f, 0.3f, -0.3f, 0.6f, -0.6f, 0.85f, -0.85f};

// The right and top edges are exclusive: at a width of 1080, x = 1079.5 counts and x = 1080 does
// not.
bool OnScreen(glm::vec2 screen) {
    return screen.x >= 0 && screen.y >= 0 && screen.x < static_cast<float>(engine::Screen::Width()) &&
           screen.y < static_cast<float>(engine::Screen::Height());
}

// An item's colliders may sit on child parts, so the search climbs from the collider through its
// parents. Null means the collider belongs to no item.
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
    std::vector<glm::vec2> onScreen;
    for (float fz : kSpots)
        for (float fx : kSpots) {
            // The spots form a 7 by 7 grid on the top face, so at most 49 points are tried. With
            // extents.x = 0.5, a fraction of 0.3 lies 0.15 from the centre along x.
            const glm::vec3 spot =
                bounds.center + glm::vec3(fx * bounds.extents.x, bounds.extents.y, fz * bounds.extents.z);
            const glm::vec3 projected = camera->WorldToScreenPoint(spot);
            if (const glm::vec2 screen(projected.x, projected.y); OnScreen(screen))
                onScreen.emplace_back(screen);
        }
    if (onScreen.empty()) {
        reach.blocked = Blocked::OffScreen;
        return reach;
    }
    // The same ray the event system picks with: the first collider not on "Ignore Raycast". The
    // interface is asked only where the item is first under the finger: asking it is the dearer test.
    std::vector<const ObjectItem*> front(onScreen.size(), nullptr);
    // Hits are kept by point index, so the second pass needs no more rays.
    std::vector<std::string> frontName(onScreen.size());
    for (size_t i = 0; i < onScreen.size(); ++i) {
        engine::RaycastHit hit;
        // A ray that meets nothing leaves a null item and an empty name, which the second pass
        // relies on.
        if (!engine::Physics::Raycast(camera->ScreenPointToRay(onScreen[i]), hit, maxDistance) ||
            !hit.collider)
            continue;
        front[i] = ItemOf(*hit.collider);
        frontName[i] = front[i] ? front[i]->Id() : hit.collider->GetGameObject().Name();
        if (front[i] == &item && !Utils::IsScreenPointOverUIObject(onScreen[i])) {
            reach.reachable = true;
            reach.screen = onScreen[i];
            return reach;
        }
    }
    // Not reachable: covered where the interface leaves it open, else under the interface.
    reach.blocked = Blocked::UnderInterface;
    for (size_t i = 0; i < onScreen.size(); ++i) {
        // A point where the item itself is in front failed only because of the interface, so it is
        // skipped without asking again.
        if (front[i] == &item || Utils::IsScreenPointOverUIObject(onScreen[i]))
            continue;
        reach.blocked = Blocked::Covered;
        reach.coveredBy = front[i] ? front[i]->GetGameObject().InstanceId() : 0;
        reach.coveredByName = frontName[i];
        // A nameless cover is only provisional: the search goes on, and a later point with a named
        // cover replaces it.
        if (!frontName[i].empty())
            break;
    }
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
        // Zero stands for a cover that is not an item; it is then told by its object name, if it
        // has one.
        if (coveredBy != 0)
            return name + " is covered by another item (uid " + std::to_string(coveredBy) + ", " +
                   coveredByName + ")";
        return name + " is covered by " +
               (coveredByName.empty() ? "something else" : "\"" + coveredByName + "\"");
    }
    return {};
}

} // namespace game
