#pragma once

#include "engine/render/GlProgram.h"
#include "engine/render/UiBatcher.h"
#include "engine/ui/UiDrawList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

// The UI in screen pixels: every shape and fill in one shader, premultiplied blending, the font
// atlas on its own texture unit so text never breaks a batch.
class GlUiPass {
  public:
    // The GL texture behind a picture id.
    using PictureLookup = std::function<unsigned int(TextureId)>;

    GlUiPass() = default;
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    bool Init();
    // Draws over the bound framebuffer; returns the draw calls made.
    int Draw(const UiDrawList& list, glm::ivec2 screenSize, const PictureLookup& picture);

  private:
    struct Vertex {
        glm::vec2 position;
        glm::vec2 uv;
        glm::vec2 local; // 0 ... 1 across the quad
        glm::vec4 color;
        glm::vec2 size;  // quad size in pixels
        glm::vec4 shape; // shape, texture mode, corner radius, ring thickness
        glm::vec4 fill;  // method, amount, origin, clockwise
        glm::vec4 clip;  // visible screen box
    };
    void UploadAtlas(const FontAtlas& atlas);
    void Reserve(size_t quads);

    GlProgram m_program;
    int m_screenSize = -1;
    unsigned int m_vertexArray = 0, m_vertexBuffer = 0, m_indexBuffer = 0, m_fontTexture = 0;
    size_t m_quadCapacity = 0;
    std::vector<Vertex> m_vertices;
    UiBatcher m_batcher;
    const FontAtlas* m_atlasSeen = nullptr;
    uint64_t m_atlasVersion = 0;
    glm::ivec2 m_atlasSize{0};
    std::vector<uint8_t> m_atlasRows;
};

} // namespace engine
