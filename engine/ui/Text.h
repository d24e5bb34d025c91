#pragma once

#include "engine/ui/Graphic.h"

#include <algorithm>
#include <string>

namespace engine {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A UTF-8 string drawn in its rectangle: aligned nine ways, wrapped at word breaks to the
// rectangle's width (lines overflow it vertically). Glyphs come from the UI system's font at the
// size the canvas shows them, so scaling tweens reuse the same rasterised glyphs.
class Text final : public Graphic {
  public:
    const std::string& Value() const { return m_value; }
    void Value(std::string value);
    // In canvas units, before the size scale.
    int FontSize() const { return m_fontSize; }
    void FontSize(int size) { m_fontSize = size; }
    TextAnchor Alignment() const { return m_alignment; }
    void Alignment(TextAnchor alignment) { m_alignment = alignment; }
    bool Bold() const { return m_bold; }
    void Bold(bool bold) { m_bold = bold; }
    bool Wrap() const { return m_wrap; }
    void Wrap(bool wrap) { m_wrap = wrap; }
    // Multiplies the font's line height.
    float LineSpacing() const { return m_lineSpacing; }
    void LineSpacing(float spacing) { m_lineSpacing = spacing; }

    // The widest line without wrapping, in canvas units.
    float PreferredWidth() const;
    // The height of all lines as wrapped at the current width, in canvas units.
    float PreferredHeight() const;

    void Populate(UiDrawList& list, float alpha, IFont& font) override;

    // Every text smaller than ceiling is drawn at its font size times scale, but no larger than
    // ceiling (a larger-text setting: small print grows, headings stay). 1 by default.
    static float SizeScale() { return s_sizeScale; }
    static void SizeScale(float scale, float ceiling = 1e9f) {
        s_sizeScale = scale > 0 ? scale : 1.0f;
        s_sizeCeiling = ceiling;
    }

  private:
    static inline float s_sizeScale = 1.0f;
    static inline float s_sizeCeiling = 1e9f;
    // The font size in canvas units as drawn.
    float DrawnSize() const {
        const auto size = static_cast<float>(m_fontSize);
        return size >= s_sizeCeiling ? size : std::min(size * s_sizeScale, s_sizeCeiling);
    }
    struct Line {
        size_t begin = 0;
        size_t end = 0;
        float width = 0; // font pixels, trailing blanks left out
    };
    int PixelSize() const;
    std::vector<Line> BreakLines(IFont& font, int pixelSize, float maxWidth) const;

    std::string m_value;
    std::u32string m_codepoints;
    int m_fontSize = 40;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    bool m_bold = false;
    bool m_wrap = true;
    float m_lineSpacing = 1;
};

} // namespace engine
