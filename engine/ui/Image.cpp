/*
 * Packs the image's settings and its screen corners into one quad for the draw list.
 */
#include "engine/ui/Image.h"

#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace engine {

void Image::FillAmount(float amount) {
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Populate(UiDrawList& list, float alpha, IFont& /*font*/) {
    UiQuad quad;
    quad.color = FinalColor(alpha);
    // A fully transparent image adds no quad.
    if (quad.color.a <= 0)
        return;
    const auto corners = ScreenCorners();
    std::copy(corners.begin(), corners.end(), quad.corners);
    quad.uv = m_uv;
    quad.texture = m_texture;
    quad.shape = m_shape;
    const float width = Rect().Size().x;
    // Measured along the bottom edge: 300 pixels for a width of 100 units gives 3, so a radius of
    // 8 becomes 24 pixels.
    const float pixelsPerUnit = width > 0 ? glm::length(corners[1] - corners[0]) / width : 1;
    quad.cornerRadius = m_cornerRadius * pixelsPerUnit;
    quad.ringThickness = m_ringThickness;
    quad.fill = m_fill;
    quad.fillAmount = m_fillAmount;
    quad.fillOrigin = m_fillOrigin;
    quad.fillClockwise = m_fillClockwise;
    list.quads.push_back(quad);
}

} // namespace engine
