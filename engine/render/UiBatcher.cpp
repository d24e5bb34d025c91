/*
 * Groups quads in draw order into runs that need one picture at most.
 */
#include "engine/render/UiBatcher.h"

namespace engine {

void UiBatcher::Build(std::span<const UiQuad> quads) {
    m_batches.clear();
    for (size_t i = 0; i < quads.size(); ++i) {
        const TextureId picture = PictureOf(quads[i]);
        // Pictures 0, 5, 0, 7 give two batches: three quads with 5, then one with 7.
        if (m_batches.empty() ||
            (picture != 0 && m_batches.back().picture != 0 && m_batches.back().picture != picture))
            m_batches.push_back({picture, static_cast<uint32_t>(i), 0});
        else if (picture != 0)
            m_batches.back().picture = picture;
        ++m_batches.back().count;
    }
}

} // namespace engine
