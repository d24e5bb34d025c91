#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

class IFont;
class RectTransform;

// Something drawn on a canvas in its RectTransform: a colour, a tint that its button's state sets
// (multiplied in, so tweens of the colour and the button do not fight), and whether the pointer
// can hit it.
class Graphic : public Component {
  public:
    glm::vec4 Color() const { return m_color; }
    void Color(const glm::vec4& color) { m_color = color; }
    float Alpha() const { return m_color.a; }
    void Alpha(float alpha) { m_color.a = alpha; }
    glm::vec4 Tint() const { return m_tint; }
    void Tint(const glm::vec4& tint) { m_tint = tint; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void RaycastTarget(bool value) { m_raycastTarget = value; }

    RectTransform& Rect() const;
    // The rectangle's corners in screen pixels: bottom-left, bottom-right, top-right, top-left.
    std::array<glm::vec2, 4> ScreenCorners() const;
    // Whether a screen point lies in the (possibly rotated) rectangle.
    bool ContainsScreenPoint(glm::vec2 screen) const;

    // Appends this graphic's quads, with alpha (the canvas groups' product) applied. Glyph quads
    // carry their uv in atlas pixels (rows from the top); the UI system normalises them once the
    // frame's glyphs are in.
    virtual void Populate(UiDrawList& list, float alpha, IFont& font) = 0;

    void Awake() override;

  protected:
    // Colour times tint, with the group alpha.
    glm::vec4 FinalColor(float alpha) const;

  private:
    glm::vec4 m_color{1};
    glm::vec4 m_tint{1};
    bool m_raycastTarget = true;
};

} // namespace engine
