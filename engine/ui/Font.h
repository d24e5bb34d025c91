#pragma once

#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

namespace engine {

// One glyph at one pixel size. Pixels, y up from the baseline.
struct GlyphInfo {
    float advance = 0;       // pen step to the next glyph
    glm::vec2 offset{0};     // the bitmap's top-left corner from the pen position on the baseline
    glm::vec2 size{0};       // the bitmap's size; zero for blanks
    glm::ivec4 atlasRect{0}; // x, y (row 0 at the top), width, height in the atlas; zero without a bitmap
};

// Vertical metrics of a font at one pixel size, in pixels.
struct FontMetrics {
    float ascent = 0;     // baseline to the top of the tallest glyphs
    float descent = 0;    // baseline down to the bottom of the lowest, positive
    float lineHeight = 0; // baseline to baseline
};

// Glyph metrics and, for fonts that draw, glyph bitmaps in a shared alpha atlas.
class IFont {
  public:
    virtual ~IFont() = default;
    virtual FontMetrics Metrics(int pixelSize, bool bold) = 0;
    // Valid until the next call; a missing glyph comes back as a blank with some advance.
    virtual GlyphInfo Glyph(char32_t codepoint, int pixelSize, bool bold) = 0;
    // The glyph bitmaps so far; null for a font without bitmaps.
    virtual const FontAtlas* Atlas() const = 0;
};

} // namespace engine
