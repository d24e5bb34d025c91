/*
 * Walks the active canvases back to front and uses that one traversal both to build the draw list
 * and to find what lies under a screen point. Traverse gathers and sorts the canvases that order
 * themselves, and Walk descends each one, handing alpha, raycast blocking and clip down to the
 * children. Both uses therefore agree on order, visibility and clipping. Drawing is lazy:
 * LateUpdate marks the list stale, and the next DrawList call rebuilds it.
 */
#include "engine/ui/UiSystem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FixedMetricsFont.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

namespace {

// A disabled canvas hides everything below it.
bool HiddenByCanvasAbove(const Canvas& canvas) {
    for (const Transform* t = canvas.GetTransform().Parent(); t; t = t->Parent())
        if (const Canvas* above = t->GetGameObject().GetComponent<Canvas>(); above && !above->Enabled())
            return true;
    return false;
}

// The nested canvases that sort on their own, in hierarchy order.
void CollectOverrides(const Transform& transform, std::vector<Canvas*>& out) {
    for (Transform* child : transform.Children()) {
        GameObject& object = child->GetGameObject();
        if (!object.ActiveInHierarchy())
            continue;
        // A disabled canvas cuts off its whole subtree, while an enabled one is searched further,
        // so an overriding canvas inside another gets its own entry.
        if (Canvas* canvas = object.GetComponent<Canvas>()) {
            if (!canvas->Enabled())
                continue;
            if (canvas->OverrideSorting())
                out.push_back(canvas);
        }
        CollectOverrides(*child, out);
    }
}

} // namespace

UiSystem::UiSystem() : m_font(std::make_unique<FixedMetricsFont>()) {}

UiSystem::~UiSystem() = default;

void UiSystem::Font(std::unique_ptr<IFont> font) {
    // A null font selects the fixed-metrics one, so m_font can be dereferenced in Build without a
    // check.
    m_font = font ? std::move(font) : std::make_unique<FixedMetricsFont>();
}

void UiSystem::AddCanvas(Canvas* canvas) {
    // A canvas registered twice would be walked, drawn and hit twice.
    if (std::find(m_canvases.begin(), m_canvases.end(), canvas) == m_canvases.end())
        m_canvases.push_back(canvas);
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
    std::erase(m_canvases, canvas);
}

void UiSystem::Traverse(const std::function<void(const Visit&)>& visit) {
    std::vector<Canvas*> groups;
    for (Canvas* canvas : m_canvases) {
        if (!canvas->IsActiveAndEnabled() || !canvas->IsRootCanvas())
            continue;
        groups.push_back(canvas);
        CollectOverrides(canvas->GetTransform(), groups);
    }
    // The sort is stable, so canvases of equal order keep the order they were gathered in: by
    // registration of their root, then by hierarchy.
    std::stable_sort(groups.begin(), groups.end(), [](const Canvas* a, const Canvas* b) {
        return a->EffectiveSortingOrder() < b->EffectiveSortingOrder();
    });
    // Counted on across all groups, so a graphic in a later canvas has a higher depth than any in
    // an earlier one.
    int depth = 0;
    for (Canvas* canvas : groups) {
        if (HiddenByCanvasAbove(*canvas))
            continue;
        canvas->RootCanvas().SyncPose();
        // Layout and groups above a nested canvas still apply to it.
        RectTransform::Of(canvas->GetGameObject()).SyncLayout();
        const Transform* parent = canvas->GetTransform().Parent();
        // The walk starts at the canvas itself, so what its ancestors would have passed down,
        // group state and mask clip, is collected here from the parent upwards.
        const CanvasGroup::State above =
            parent ? CanvasGroup::StateOf(parent->GetGameObject()) : CanvasGroup::State{};
        std::optional<Rect> clip = parent ? RectMask::ClipOf(parent->GetGameObject()) : std::nullopt;
        Walk(canvas->GetGameObject(), *canvas, above, true, clip, depth, visit);
    }
}

// state, canvasBlocks and clip are passed by value, so a change made by one object reaches its
// descendants but not its siblings. depth is a reference, because numbering runs through the whole
// tree.
void UiSystem::Walk(GameObject& object, const Canvas& group, CanvasGroup::State state, bool canvasBlocks,
                    std::optional<Rect> clip, int& depth, const std::function<void(const Visit&)>& visit) {
    if (!object.ActiveInHierarchy())
        return;
    if (const Canvas* canvas = object.GetComponent<Canvas>()) {
        // An overriding canvas has its own entry in Traverse, so entering it here would visit its
        // graphics twice. The test against group lets that canvas through when it is the start of
        // its own walk.
        if (canvas != &group && (!canvas->Enabled() || canvas->OverrideSorting()))
            return;
        canvasBlocks = canvas->BlocksRaycasts();
    }
    const RectTransform* rect = object.GetComponent<RectTransform>();
    // Has to precede the visits, the ScreenRect read for the mask and the walk into the children,
    // which all come after it.
    if (rect)
        rect->ApplyLayout();
    for (const CanvasGroup* canvasGroup : object.GetComponents<CanvasGroup>())
        state = canvasGroup->Apply(state);
    for (Graphic* graphic : object.GetComponents<Graphic>())
        if (graphic->Enabled())
            visit({graphic, state.alpha, canvasBlocks && state.blocksRaycasts, depth++, &clip});
    // The mask clips its children, not its own graphic.
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->Enabled() && rect)
        clip = clip ? RectMask::Intersect(*clip, rect->ScreenRect()) : rect->ScreenRect();
    // Hooks never run during the walk, but copy the children anyway: a visitor may reparent.
    const std::vector<Transform*> children = object.GetTransform().Children();
    for (Transform* child : children)
        Walk(child->GetGameObject(), group, state, canvasBlocks, clip, depth, visit);
}

void UiSystem::Build() {
    m_drawListStale = false;
    m_drawList.Clear();
    IFont& font = *m_font;
    Traverse([&](const Visit& v) {
        // Populate may append several quads or none; the ones from this index on belong to this
        // graphic and get its clip.
        const size_t first = m_drawList.quads.size();
        v.graphic->Populate(m_drawList, v.alpha, font);
        if (!*v.clip)
            return;
        const Rect& box = **v.clip;
        // From position and size to two corners: x 100, y 50, width 200, height 300 becomes 100,
        // 50, 300, 350.
        const glm::vec4 clip(box.x, box.y, box.x + box.width, box.y + box.height);
        for (size_t i = first; i < m_drawList.quads.size(); ++i)
            m_drawList.quads[i].clip = clip;
    });
    // Glyph uv were written in atlas pixels (rows from the top); the atlas may have grown while the
    // frame's text came in. Textures keep v = 0 at the bottom, so rows flip.
    if (const FontAtlas* atlas = font.Atlas(); atlas && atlas->width > 0 && atlas->height > 0) {
        const float width = static_cast<float>(atlas->width);
        const float height = static_cast<float>(atlas->height);
        // Done once, after the traversal, so every glyph is divided by the same final size. An
        // edge at row 128 gives v = 0.5 in an atlas 256 high, but 0.75 if it grew to 512.
        for (UiQuad& quad : m_drawList.quads)
            if (quad.fromFontAtlas)
                quad.uv = {quad.uv.x / width, 1 - quad.uv.y / height, quad.uv.z / width,
                           1 - quad.uv.w / height};
        m_drawList.fontAtlas = atlas;
    } else {
        // Without an atlas, pixel coordinates have nothing to refer to; fontAtlas stays null from
        // Clear.
        for (UiQuad& quad : m_drawList.quads)
            if (quad.fromFontAtlas)
                quad.uv = glm::vec4(0);
    }
}

std::vector<UiRaycastResult> UiSystem::RaycastAll(glm::vec2 screen) {
    std::vector<UiRaycastResult> hits;
    Traverse([&](const Visit& v) {
        // A point outside the clip misses even when it lies within the graphic, so rows scrolled
        // out of a masked list cannot be pressed.
        if (v.raycastable && v.graphic->RaycastTarget() && (!*v.clip || (*v.clip)->Contains(screen)) &&
            v.graphic->ContainsScreenPoint(screen))
            hits.push_back({&v.graphic->GetGameObject(), v.graphic->GetGameObject().Name(), v.depth});
    });
    // The traversal runs back to front; callers get the topmost hit first.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

// Calls between two LateUpdates share one build. The returned reference is to a member that the
// next build overwrites.
const UiDrawList& UiSystem::DrawList() {
    if (m_drawListStale)
        Build();
    return m_drawList;
}

void UiSystem::LateUpdate() {
    // The frame's UI may have changed; the list is built when someone draws it.
    m_drawListStale = true;
}

} // namespace engine
