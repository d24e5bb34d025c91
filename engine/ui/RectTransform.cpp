/*
 * Computes an element's rectangle from its anchors, pivot and size, and writes the resulting local
 * x, y to its Transform. Sizes are worked out on demand by recursing up the parents, ending at a
 * root canvas or at a parent without a RectTransform. m_applied remembers the last position
 * written, so a later difference is read as a direct move and added to the anchored position.
 * World and screen queries run SyncLayout first, which poses the root canvas and then applies the
 * layout from the top down.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

#include <limits>
#include <vector>

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
    if (auto* rect = object.GetComponent<RectTransform>())
        return *rect;
    return *object.AddComponent<RectTransform>();
}

void RectTransform::AnchorMin(glm::vec2 anchor) {
    Anchors(anchor, m_anchorMax);
}

void RectTransform::AnchorMax(glm::vec2 anchor) {
    Anchors(m_anchorMin, anchor);
}

void RectTransform::Anchors(glm::vec2 min, glm::vec2 max) {
    AdoptTransformMove();
    m_anchorMin = min;
    m_anchorMax = max;
    ApplyLayout();
}

void RectTransform::Pivot(glm::vec2 pivot) {
    AdoptTransformMove();
    m_pivot = pivot;
    ApplyLayout();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    AdoptTransformMove();
    return m_anchoredPosition;
}

void RectTransform::AnchoredPosition(glm::vec2 position) {
    // Takes in a pending direct move first; otherwise ApplyLayout would add it on top of the new
    // position.
    AdoptTransformMove();
    m_anchoredPosition = position;
    ApplyLayout();
}

void RectTransform::SizeDelta(glm::vec2 delta) {
    AdoptTransformMove();
    m_sizeDelta = delta;
    ApplyLayout();
}

bool RectTransform::DrivenByCanvas() const {
    const Canvas* canvas = GetComponent<Canvas>();
    return canvas && canvas->IsRootCanvas();
}

glm::vec2 RectTransform::ParentSize() const {
    const Transform* parent = GetTransform().Parent();
    const RectTransform* rect = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
    return rect ? rect->Size() : glm::vec2(0);
}

Rect RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    const RectTransform* rect = parent ? parent->GetGameObject().GetComponent<RectTransform>() : nullptr;
    return rect ? rect->LocalRect() : Rect{};
}

glm::vec2 RectTransform::Size() const {
    if (DrivenByCanvas())
        return GetComponent<Canvas>()->CanvasSize();
    // Anchors 0 to 1 in a parent 400 wide with a delta of -20 give a width of 380.
    return (m_anchorMax - m_anchorMin) * ParentSize() + m_sizeDelta;
}

void RectTransform::Size(glm::vec2 size) {
    // The inverse of the getter: a width of 100 under the same full-width anchors stores a delta
    // of -300. A later change of the parent's size still changes this one.
    SizeDelta(size - (m_anchorMax - m_anchorMin) * ParentSize());
}

Rect RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    // SyncPose puts a root canvas's Transform at the middle of the view, so its rectangle is
    // centred there whatever pivot is set.
    const glm::vec2 pivot = DrivenByCanvas() ? glm::vec2(0.5f) : m_pivot;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    const glm::vec2 parentSize{parentRect.width, parentRect.height};
    const glm::vec2 boxMin = parentRect.Min() + m_anchorMin * parentSize;
    const glm::vec2 boxMax = parentRect.Min() + m_anchorMax * parentSize;
    // In a parent spanning x -100 to 100, anchors 0.25 and 0.75 give -50 to 50; pivot 0 then picks
    // -50 and pivot 0.5 picks 0.
    return boxMin + (boxMax - boxMin) * m_pivot;
}

void RectTransform::AdoptTransformMove() const {
    // Before the first layout there is nothing to compare with, so the Transform's starting x, y
    // is overwritten, not adopted.
    if (!m_hasApplied)
        return;
    const glm::vec3 local = GetTransform().LocalPosition();
    if (local.x == m_applied.x && local.y == m_applied.y)
        return;
    // If the layout wrote x 30 and a tween set 45, the anchored position grows by 15 and the next
    // layout keeps 45.
    m_anchoredPosition += glm::vec2(local) - m_applied;
    m_applied = glm::vec2(local);
}

void RectTransform::ApplyLayout() const {
    if (DrivenByCanvas())
        return;
    AdoptTransformMove();
    const glm::vec2 target = AnchorReference(ParentRect()) + m_anchoredPosition;
    Transform& transform = GetTransform();
    const glm::vec3 local = transform.LocalPosition();
    // Writing only on change keeps the transform's version steady while nothing moves.
    if (local.x != target.x || local.y != target.y)
        transform.LocalPosition({target, local.z});
    // Recorded even when nothing was written, since the next move is measured from here.
    m_applied = target;
    m_hasApplied = true;
}

void RectTransform::SyncLayout() const {
    if (const Canvas* canvas = GetCanvas())
        canvas->RootCanvas().SyncPose();
    std::vector<const RectTransform*> chain{this};
    for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
        if (const auto* rect = t->GetGameObject().GetComponent<RectTransform>())
            chain.push_back(rect);
    // Reversed to run from the topmost ancestor down to this element. A root canvas in the chain
    // is skipped inside ApplyLayout, as SyncPose has placed it.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->ApplyLayout();
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    SyncLayout();
    const Rect r = LocalRect();
    const Transform& t = GetTransform();
    return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x + r.width, r.y, 0}),
            t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x, r.y + r.height, 0})};
}

glm::vec3 RectTransform::WorldPosition() const {
    SyncLayout();
    return GetTransform().Position();
}

void RectTransform::WorldPosition(const glm::vec3& position) {
    // Puts the ancestors in place and sets m_applied, so the move can be taken into the anchored
    // position below. On an element never laid out, the next layout would otherwise undo it.
    SyncLayout();
    GetTransform().Position(position);
    AdoptTransformMove();
}

Rect RectTransform::ScreenRect() const {
    // The bounds start inverted, so the first corner sets both. A rotated element gets the larger
    // upright box around it.
    glm::vec2 lo(std::numeric_limits<float>::max());
    glm::vec2 hi(std::numeric_limits<float>::lowest());
    for (const glm::vec3& corner : GetWorldCorners()) {
        const glm::vec2 screen = WorldToScreen(corner);
        lo = glm::min(lo, screen);
        hi = glm::max(hi, screen);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

glm::vec2 RectTransform::ScreenPosition() const {
    return WorldToScreen(WorldPosition());
}

void RectTransform::ScreenPosition(glm::vec2 screen) {
    SyncLayout();
    WorldPosition(ScreenToWorld(screen));
}

void RectTransform::PlaceOver(const glm::vec3& worldPoint, const Camera* camera) {
    if (!camera)
        camera = Camera::Main();
    if (!camera)
        return;
    // The given camera only projects the 3D point; the way back to the world goes through the
    // canvas's own camera, which may be another one.
    ScreenPosition(glm::vec2(camera->WorldToScreenPoint(worldPoint)));
}

Canvas* RectTransform::GetCanvas() const {
    return GetGameObject().GetComponentInParent<Canvas>();
}

glm::vec2 RectTransform::WorldToScreen(const glm::vec3& world) const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->WorldToScreen(world) : glm::vec2(world);
}

glm::vec3 RectTransform::ScreenToWorld(glm::vec2 screen) const {
    const Canvas* canvas = GetCanvas();
    return canvas ? canvas->ScreenToWorld(screen) : glm::vec3(screen, GetTransform().Position().z);
}

} // namespace engine
