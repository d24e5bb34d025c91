/*
 * Derives its metrics from fixed shares of the pixel size, so text measures the same without font
 * data.
 */
#include "engine/ui/FixedMetricsFont.h"

namespace engine {

FontMetrics FixedMetricsFont::Metrics(int pixelSize, bool /*bold*/) {
    const float size = static_cast<float>(pixelSize);
    return {kAscent * size, kDescent * size, kLineHeight * size};
}

GlyphInfo FixedMetricsFont::Glyph(char32_t codepoint, int pixelSize, bool bold) {
    const float size = static_cast<float>(pixelSize);
    GlyphInfo glyph;
    glyph.advance = (bold ? kBoldAdvance : kAdvance) * size;
    const bool blank = codepoint == U' ' || codepoint == U'\t' || codepoint == 0x3000;
    if (!blank) {
        // At size 20 the box starts 16 above the baseline and is 20 high.
        glyph.offset = {0, kAscent * size};
        glyph.size = {glyph.advance, (kAscent + kDescent) * size};
    }
    return glyph;
}

} // namespace engine
