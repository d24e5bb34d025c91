/*
 * Stands in for a real renderer without drawing: it counts frames and keeps only a size under each
 * picture id it hands out.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"

namespace engine {

void NullRenderer::Render(const RenderFrame& /*frame*/) {
    ++m_frames;
}

TextureId NullRenderer::RegisterTexture(std::span<const uint8_t> rgba, int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Picture of {} bytes does not match its size {} x {}", rgba.size(), width, height);
        return 0;
    }
    return Allocate({width, height});
}

glm::ivec2 NullRenderer::TextureSize(TextureId texture) const {
    // Ids are handed out from 1, so 0, the plain white picture, has no entry and is answered here
    // as a single pixel.
    if (texture == 0)
        return {1, 1};
    auto it = m_sizes.find(texture);
    return it == m_sizes.end() ? glm::ivec2(0) : it->second;
}

TextureId NullRenderer::RenderPortrait(GameObject& /*templateInstance*/, int size) {
    return size > 0 ? Allocate({size, size}) : 0;
}

TextureId NullRenderer::Allocate(glm::ivec2 size) {
    const TextureId id = m_next++;
    m_sizes[id] = size;
    return id;
}

} // namespace engine
