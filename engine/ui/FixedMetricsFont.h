#pragma once

#include "engine/ui/Font.h"

namespace engine {

// A font for headless runs and tests: every glyph has the same advance (a fixed share of the pixel
// size, a little wider when bold), blanks have no box, and nothing is rasterised.
class FixedMetricsFont final : public IFont {
  public:
    static constexpr float kAdvance = 0.5f;
    static constexpr float kBoldAdvance = 0.55f;
    static constexpr float kAscent = 0.8f;
    static constexpr float kDescent = 0.2f;
    static constexpr float kLineHeight = 1.2f;

    FontMetrics Metrics(int pixelSize, bool bold) override;
    GlyphInfo Glyph(char32_t codepoint, int pixelSize, bool bold) override;
    const FontAtlas* Atlas() const override { return nullptr; }
};

} // namespace engine
