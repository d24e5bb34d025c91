#pragma once

#include "engine/ui/UiDrawList.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

// A run of UI quads drawn with one call: shapes, text and at most one picture.
struct UiBatch {
    TextureId picture = 0; // 0 when the run shows no picture
    uint32_t first = 0;
    uint32_t count = 0;
};

// Splits a draw list into as few draw calls as back-to-front order allows. Plain shapes and text
// need no picture binding (the font atlas has its own unit), so only a change of picture starts
// a new batch.
class UiBatcher {
  public:
    void Build(std::span<const UiQuad> quads);
    const std::vector<UiBatch>& Batches() const { return m_batches; }

    // The picture a quad samples: 0 for plain shapes and text.
    static TextureId PictureOf(const UiQuad& quad) { return quad.fromFontAtlas ? 0 : quad.texture; }

  private:
    std::vector<UiBatch> m_batches;
};

} // namespace engine
