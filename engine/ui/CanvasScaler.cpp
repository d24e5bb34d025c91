#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::MatchWidthOrHeight(float match) {
    m_match = std::clamp(match, 0.0f, 1.0f);
}

float CanvasScaler::ScaleFactorFor(glm::vec2 pixelSize) const {
    if (pixelSize.x <= 0 || pixelSize.y <= 0 || m_referenceResolution.x <= 0 || m_referenceResolution.y <= 0)
        return 1;
    // Blending the logarithms keeps a 2x wider and 2x taller screen symmetric at match 0.5.
    const float logWidth = std::log2(pixelSize.x / m_referenceResolution.x);
    const float logHeight = std::log2(pixelSize.y / m_referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * m_match);
}

} // namespace engine
