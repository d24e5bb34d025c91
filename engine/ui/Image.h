#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

// A picture (or a drawn shape) filling its rectangle, optionally only partly (a fill amount with a
// horizontal, vertical or radial fill).
class Image final : public Graphic {
  public:
    TextureId Texture() const { return m_texture; }
    void Texture(TextureId texture) { m_texture = texture; }
    // u0, v0, u1, v1 of the picture.
    glm::vec4 Uv() const { return m_uv; }
    void Uv(const glm::vec4& uv) { m_uv = uv; }
    UiShape Shape() const { return m_shape; }
    void Shape(UiShape shape) { m_shape = shape; }
    // In canvas units, for RoundedRect.
    float CornerRadius() const { return m_cornerRadius; }
    void CornerRadius(float radius) { m_cornerRadius = radius; }
    // Fraction of the radius, for Ring.
    float RingThickness() const { return m_ringThickness; }
    void RingThickness(float thickness) { m_ringThickness = thickness; }

    FillMethod Fill() const { return m_fill; }
    void Fill(FillMethod method) { m_fill = method; }
    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0 ... 1.
    void FillAmount(float amount);
    // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 bottom, 1 right, 2 top, 3 left.
    int FillOrigin() const { return m_fillOrigin; }
    void FillOrigin(int origin) { m_fillOrigin = origin; }
    bool FillClockwise() const { return m_fillClockwise; }
    void FillClockwise(bool clockwise) { m_fillClockwise = clockwise; }

    void Populate(UiDrawList& list, float alpha, IFont& font) override;

  private:
    TextureId m_texture = 0;
    glm::vec4 m_uv{0, 0, 1, 1};
    UiShape m_shape = UiShape::Rect;
    float m_cornerRadius = 0;
    float m_ringThickness = 0.2f;
    FillMethod m_fill = FillMethod::None;
    float m_fillAmount = 1;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
};

} // namespace engine
