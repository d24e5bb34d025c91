#pragma once

#include "engine/render/Renderer.h"

#include <unordered_map>

namespace engine {

// The headless renderer: draws nothing and touches no GL, but hands out texture ids and
// remembers their sizes so the UI behaves as it does in a window.
class NullRenderer final : public Renderer {
  public:
    void Render(const RenderFrame& frame) override;
    RenderStats LastStats() const override { return {}; }
    TextureId RegisterTexture(std::span<const uint8_t> rgba, int width, int height) override;
    void ReleaseTexture(TextureId texture) override { m_sizes.erase(texture); }
    glm::ivec2 TextureSize(TextureId texture) const override;
    TextureId RenderPortrait(GameObject& templateInstance, int size) override;
    RgbaImage CaptureFrame() override { return {}; }

    int FramesRendered() const { return m_frames; }

  private:
    TextureId Allocate(glm::ivec2 size);

    std::unordered_map<TextureId, glm::ivec2> m_sizes;
    TextureId m_next = 1;
    int m_frames = 0;
};

} // namespace engine
