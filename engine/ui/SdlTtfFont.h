#pragma once

#include "engine/ui/FixedMetricsFont.h"
#include "engine/ui/Font.h"

#include <filesystem>
#include <memory>

namespace engine {

// DejaVu Sans through SDL2_ttf: glyphs are rasterised on first use at each pixel size into one
// alpha atlas that grows downwards as it fills. A missing or unreadable font file is logged and the
// font then lays text out with fixed metrics and draws nothing, so the game keeps running.
class SdlTtfFont final : public IFont {
  public:
    // Opens Fonts/DejaVuSans.ttf (and Fonts/DejaVuSans-Bold.ttf for bold) under the content folder.
    SdlTtfFont();
    // Opens these files; an empty bold path makes bold a synthetic style of the regular face.
    SdlTtfFont(std::filesystem::path regular, std::filesystem::path bold);
    ~SdlTtfFont() override;
    SdlTtfFont(const SdlTtfFont&) = delete;
    SdlTtfFont& operator=(const SdlTtfFont&) = delete;

    // The regular face opened.
    bool IsOpen() const;

    FontMetrics Metrics(int pixelSize, bool bold) override;
    GlyphInfo Glyph(char32_t codepoint, int pixelSize, bool bold) override;
    const FontAtlas* Atlas() const override;

  private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    FixedMetricsFont m_fallback;
};

} // namespace engine
