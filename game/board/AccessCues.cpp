/*
 * Brings the cues on board items and goal cards into line with the options and the level once per
 * frame. LateUpdate collects the level's goal ids and the targets still wanted, passes each board
 * item its mark and ring state through SyncItem, then has SyncCards treat the cards. Both paths
 * take the mark from an id's place in GoalIds, which is why an item and its card show the same
 * shape. Marks, rings and badges are created when first needed, then found again by component or
 * child name and switched on or off.
 */
#include "game/board/AccessCues.h"

#include "engine/core/GameObject.h"
#include "engine/physics/ColliderBounds.h"
#include "engine/render/BillboardMark.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ObjectItem.h"
#include "game/board/Utils.h"
#include "game/play/GoalItem.h"
#include "game/play/GoalManager.h"
#include "game/services/AccessOptions.h"
#include "game/ui/SceneKit.h"

#include <algorithm>
#include <array>
#include <vector>

namespace game {

namespace {

using engine::UiShape;

// The order decides which shape an id gets, so moving an entry changes the marks of existing
// levels. A shape added here also needs a case in MarkName.
constexpr std::array<UiShape, 12> kMarks{UiShape::Circle, UiShape::Triangle,     UiShape::Rect,
                                         UiShape::Star,   UiShape::Diamond,      UiShape::Heart,
                                         UiShape::Cross,  UiShape::Hexagon,      UiShape::Moon,
                                         UiShape::Ring,   UiShape::TriangleDown, UiShape::Saltire};
constexpr const char* kOutlineName = "Outline";
constexpr const char* kCardMarkName = "ShapeMark";
constexpr glm::vec4 kMarkInk{0.08f, 0.08f, 0.12f, 1};
// Above the item, towards the top-down camera, off its centre so the item still shows.
constexpr glm::vec3 kMarkOffset{0.3f, 1.1f, 0.3f};
constexpr float kMarkSize = 0.4f;

// Ids come in order of first mention, group by group, with empty entries skipped and repeats
// dropped: a, b in one group and b, c in the next give a, b, c.
std::vector<std::string> GoalIds(const Level& level) {
    std::vector<std::string> ids;
    for (const GoalList& group : level.goals)
        for (const auto& goal : group)
            if (goal && std::find(ids.begin(), ids.end(), goal->id) == ids.end())
                ids.push_back(goal->id);
    return ids;
}

// The place in ids picks the shape: the third id, index 2, gets Rect. The modulo keeps the index
// inside the table, so a thirteenth id would share Circle with the first.
std::optional<UiShape> MarkAmong(const std::vector<std::string>& ids, const std::string& id) {
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found == ids.end())
        return std::nullopt;
    return kMarks[static_cast<size_t>(found - ids.begin()) % kMarks.size()];
}

} // namespace

std::optional<UiShape> AccessCues::MarkOf(const std::string& id) {
    const auto& level = GeneratorObject::Instance().Level;
    if (!level || !AccessOptions::On(AccessOption::ShapeCues))
        return std::nullopt;
    return MarkIn(*level, id);
}

std::optional<UiShape> AccessCues::MarkIn(const Level& level, const std::string& id) {
    return MarkAmong(GoalIds(level), id);
}

std::string_view AccessCues::MarkName(UiShape shape) {
    switch (shape) {
    case UiShape::Circle:
        return "circle";
    case UiShape::Triangle:
        return "triangle";
    case UiShape::Rect:
        return "square";
    case UiShape::Star:
        return "star";
    case UiShape::Diamond:
        return "diamond";
    case UiShape::Heart:
        return "heart";
    case UiShape::Cross:
        return "cross";
    case UiShape::Hexagon:
        return "hexagon";
    case UiShape::Moon:
        return "moon";
    case UiShape::Ring:
        return "ring";
    case UiShape::TriangleDown:
        return "triangleDown";
    case UiShape::Saltire:
        return "x";
    // Reached by shapes that have no place in kMarks.
    default:
        return "other";
    }
}

// A disabled mark counts as none, because SyncItem switches the component off but leaves its last
// shape in place.
std::optional<UiShape> AccessCues::MarkShown(const ObjectItem& item) {
    const auto* mark = item.GetComponent<engine::BillboardMark>();
    if (!mark || !mark->Enabled())
        return std::nullopt;
    return mark->shape;
}

bool AccessCues::Outlined(const ObjectItem& item) {
    const engine::Transform* ring = item.GetTransform().Find(kOutlineName);
    return ring && ring->GetGameObject().ActiveSelf();
}

void AccessCues::LateUpdate() {
    const bool shapes = AccessOptions::On(AccessOption::ShapeCues);
    const bool highlight = AccessOptions::On(AccessOption::Highlight);
    const auto& level = GeneratorObject::Instance().Level;
    // Built once per frame for the whole board. An empty list gives every item no mark, which is
    // how turning the option off clears marks already shown.
    const std::vector<std::string> ids = shapes && level ? GoalIds(*level) : std::vector<std::string>{};
    std::vector<std::string> wanted;
    if (highlight)
        if (const GoalManager* goals = goalManager.Get())
            wanted = goals->ActiveTarget();
    for (ObjectItem* item : GeneratorObject::Instance().BoardItems()) {
        const std::optional<UiShape> mark = MarkAmong(ids, item->Id());
        // A matched item loses its ring even while its id is still wanted.
        const bool outline =
            !item->IsMatch() && std::find(wanted.begin(), wanted.end(), item->Id()) != wanted.end();
        SyncItem(*item, mark, outline);
    }
    SyncCards();
}

void AccessCues::SyncItem(ObjectItem& item, std::optional<UiShape> mark, bool outline) {
    auto* billboard = item.GetComponent<engine::BillboardMark>();
    if (mark && !billboard) {
        billboard = item.GetGameObject().AddComponent<engine::BillboardMark>();
        billboard->offset = kMarkOffset;
        billboard->size = kMarkSize;
        billboard->outline = kMarkInk;
    }
    if (billboard) {
        billboard->Enabled(mark.has_value());
        if (mark)
            billboard->shape = *mark;
    }
    engine::Transform* ring = item.GetTransform().Find(kOutlineName);
    // An item that has never needed a ring gets no child object for one.
    if (!ring && !outline)
        return;
    if (!ring) {
        engine::GameObject* created = engine::GameObject::Create(kOutlineName, &item.GetTransform());
        auto* halo = created->AddComponent<engine::BillboardMark>();
        halo->shape = UiShape::Ring;
        halo->face = kOutlineColor;
        halo->outline = kMarkInk;
        halo->faceShare = 0.94f; // a thin dark edge outside the bright band
        ring = &created->GetTransform();
    }
    if (ring->GetGameObject().ActiveSelf() != outline)
        ring->GetGameObject().SetActive(outline);
    // A hidden ring keeps its old size and offset; both are worked out again as soon as it shows.
    if (!outline)
        return;
    // Round the item at the height of its middle (its colliders' world centre, however it lies):
    // its upper half hides the ring's middle and keeps its own colour, and the ring stays clear of
    // the floor it rests on.
    const engine::ColliderBounds bounds = item.CombinedBounds();
    const glm::vec3 size = Utils::Bounds(item.GetGameObject(), true); // the mesh's, tighter
    auto* halo = ring->GetGameObject().GetComponent<engine::BillboardMark>();
    // A mesh 1.0 by 0.6 across gets a ring of 1.3; one 0.5 across would get 0.65 and is raised to
    // 0.7.
    halo->size = std::max(kOutlineMinimum, std::max(size.x, size.z) * kOutlineScale);
    // Set every frame while the ring shows, since the way from the item's origin to its collider
    // centre shifts as the item turns.
    halo->offset = bounds.center - item.GetTransform().Position();
}

void AccessCues::SyncCards() {
    GoalManager* goals = goalManager.Get();
    if (!goals)
        return;
    for (GoalItem* card : goals->GoalMaps) {
        if (!card)
            continue;
        engine::Transform* front = card->GetTransform().Find("Front");
        if (!front)
            continue;
        // MarkOf answers nothing when the option is off, so an existing badge is hidden below by
        // the same path that shows it.
        const std::optional<UiShape> mark = MarkOf(card->Id());
        engine::Transform* badge = front->Find(kCardMarkName);
        if (!badge && !mark)
            continue;
        if (!badge) {
            // The badge is two nested panels: the 33-wide white face in the 46-wide ink leaves 6.5
            // of dark border on each side. Circle is only a starting shape, replaced below.
            engine::Image* ink = kit::Panel(front->GetGameObject(), kCardMarkName, {0, 1}, {28, -28},
                                            {46, 46}, kMarkInk, UiShape::Circle);
            // Neither panel is a raycast target, so the badge does not come up among the pointer
            // hits on the card.
            ink->RaycastTarget(false);
            engine::Image* face = kit::Panel(ink->GetGameObject(), "Face", {0.5f, 0.5f}, {0, 0}, {33, 33},
                                             kit::palette::White, UiShape::Circle);
            face->RaycastTarget(false);
            badge = &ink->GetTransform();
        }
        badge->GetGameObject().SetActive(mark.has_value());
        if (!mark)
            continue;
        // Ink and face change together; otherwise the border would no longer follow the shape.
        badge->GetGameObject().GetComponent<engine::Image>()->Shape(*mark);
        if (engine::Transform* face = badge->Find("Face"))
            face->GetGameObject().GetComponent<engine::Image>()->Shape(*mark);
    }
}

} // namespace game
