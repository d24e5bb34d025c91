#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace engine {

// Scales the root canvas on its object so that the reference layout fits the window: the scale
// is blended (in log space) between matching the width and matching the height.
class CanvasScaler final : public Component {
  public:
    glm::vec2 ReferenceResolution() const { return m_referenceResolution; }
    void ReferenceResolution(glm::vec2 resolution) { m_referenceResolution = resolution; }
    // 0 matches the width, 1 the height; clamped to 0 ... 1.
    float MatchWidthOrHeight() const { return m_match; }
    void MatchWidthOrHeight(float match);

    // Screen pixels per canvas unit for a screen of this many pixels.
    float ScaleFactorFor(glm::vec2 pixelSize) const;

  private:
    glm::vec2 m_referenceResolution{1080, 1920};
    float m_match = 0;
};

} // namespace engine
