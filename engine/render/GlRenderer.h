#pragma once

#include "engine/render/GlBillboardPass.h"
#include "engine/render/GlMeshPass.h"
#include "engine/render/GlUiPass.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/Renderer.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// The OpenGL 3.3 core renderer. Lives and dies with a current GL context (the window's).
class GlRenderer final : public Renderer {
  public:
    // Null, with the reason logged, when the context is too old or a shader does not build.
    static std::unique_ptr<GlRenderer> Create();
    ~GlRenderer() override;

    void Render(const RenderFrame& frame) override;
    RenderStats LastStats() const override { return m_stats; }
    TextureId RegisterTexture(std::span<const uint8_t> rgba, int width, int height) override;
    void ReleaseTexture(TextureId texture) override;
    glm::ivec2 TextureSize(TextureId texture) const override;
    TextureId RenderPortrait(GameObject& templateInstance, int size) override;
    RgbaImage CaptureFrame() override;

  private:
    struct Texture {
        unsigned int name = 0;
        glm::ivec2 size{0};
    };

    GlRenderer() = default;
    bool Init();
    TextureId AddTexture(unsigned int name, glm::ivec2 size);
    unsigned int PictureTexture(TextureId texture);
    void CheckErrors(const char* where);

    GlMeshPass m_meshPass;
    GlUiPass m_uiPass;
    GlBillboardPass m_billboardPass;
    InstanceBatcher m_batcher;
    std::vector<Billboard> m_billboards;
    std::unordered_map<TextureId, Texture> m_textures;
    std::unordered_set<TextureId> m_reportedMissing;
    TextureId m_nextTexture = 1;
    unsigned int m_white = 0;
    int m_maxSamples = 0;
    int m_maxTextureSize = 0;
    int m_errorsReported = 0;
    RenderStats m_stats;
    glm::ivec2 m_frameSize{0};
};

} // namespace engine
