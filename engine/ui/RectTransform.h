#pragma once

#include "engine/core/Component.h"
#include "engine/core/Screen.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

class Camera;
class Canvas;

// The layout rectangle of a UI element, beside its Transform. Anchors are fractions of the parent's
// rectangle; the pivot is a fraction of this one; the anchored position places the pivot relative to
// the anchor point (the anchors' box blended by the pivot); the size is the anchors' box plus
// sizeDelta. The Transform's local x, y follow from these; moving the Transform directly (a
// world-position tween, a reparent) moves the anchored position along with it. Units are the
// canvas's units; a parent without a RectTransform counts as an empty rectangle at its origin.
class RectTransform final : public Component {
  public:
    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);

    glm::vec2 AnchorMin() const { return m_anchorMin; }
    void AnchorMin(glm::vec2 anchor);
    glm::vec2 AnchorMax() const { return m_anchorMax; }
    void AnchorMax(glm::vec2 anchor);
    void Anchors(glm::vec2 min, glm::vec2 max);
    glm::vec2 Pivot() const { return m_pivot; }
    void Pivot(glm::vec2 pivot);
    glm::vec2 AnchoredPosition() const;
    void AnchoredPosition(glm::vec2 position);
    glm::vec2 SizeDelta() const { return m_sizeDelta; }
    void SizeDelta(glm::vec2 delta);

    // The rectangle's size; setting it adjusts sizeDelta for the current anchors.
    glm::vec2 Size() const;
    void Size(glm::vec2 size);
    // The rectangle in local units, relative to the pivot (x, y is its bottom-left corner).
    Rect LocalRect() const;

    // Corners in world space: bottom-left, bottom-right, top-right, top-left.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The pivot in world space; setting it moves the element there (z included).
    glm::vec3 WorldPosition() const;
    void WorldPosition(const glm::vec3& position);
    // The screen pixel box around the corners (origin bottom left).
    Rect ScreenRect() const;
    // The pivot in screen pixels; setting it puts the pivot there on the canvas plane.
    glm::vec2 ScreenPosition() const;
    void ScreenPosition(glm::vec2 screen);
    // Puts the pivot over where the camera (the main one when null) sees a 3D point.
    void PlaceOver(const glm::vec3& worldPoint, const Camera* camera = nullptr);

    // The nearest canvas on this object or above; null outside any canvas.
    Canvas* GetCanvas() const;
    // A world point in screen pixels, through the root canvas (screen = world outside canvases).
    glm::vec2 WorldToScreen(const glm::vec3& world) const;
    glm::vec3 ScreenToWorld(glm::vec2 screen) const;

    // Brings this element's and its ancestors' Transforms in line with their layout.
    void SyncLayout() const;
    // Lays out this element alone; its parent must be in line already.
    void ApplyLayout() const;

  private:
    glm::vec2 ParentSize() const;
    Rect ParentRect() const;
    glm::vec2 AnchorReference(const Rect& parentRect) const;
    // Picks up a move of the Transform made behind the layout's back.
    void AdoptTransformMove() const;
    // A root canvas sizes and places its own rectangle.
    bool DrivenByCanvas() const;

    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    mutable glm::vec2 m_anchoredPosition{0};
    glm::vec2 m_sizeDelta{100};
    mutable glm::vec2 m_applied{0}; // the local x, y the layout wrote last
    mutable bool m_hasApplied = false;
};

} // namespace engine
