#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <glm/glm.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace testing_support {

// Relative luminance of an sRGB colour (alpha ignored), as the accessibility guidelines define it.
inline double RelativeLuminance(const glm::vec4& color) {
    auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.r) + 0.7152 * channel(color.g) + 0.0722 * channel(color.b);
}

// From 1 (no contrast) to 21 (black on white).
inline double ContrastRatio(const glm::vec4& a, const glm::vec4& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour a text is drawn over: the images above it, nearest first, blended until one is opaque
// (black below them all).
inline glm::vec4 BackgroundOf(const engine::GameObject& text) {
    std::vector<glm::vec4> layers;
    for (engine::Transform* up = text.GetTransform().Parent(); up; up = up->Parent()) {
        const auto* image = up->GetGameObject().GetComponent<engine::Image>();
        if (!image)
            continue;
        layers.push_back(image->Color());
        if (image->Color().a >= 1)
            break;
    }
    glm::vec3 color{0};
    for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer)
        color = glm::mix(color, glm::vec3(*layer), layer->a);
    return glm::vec4(color, 1);
}

struct LowContrast {
    std::string path;
    std::string text;
    double ratio = 0;
};

// Every text under root (inactive ones too) whose contrast against its background is below minimum.
inline std::vector<LowContrast> LowContrastTexts(const engine::GameObject& root, double minimum = 4.5) {
    std::vector<LowContrast> low;
    for (const engine::Text* text : root.GetComponentsInChildren<engine::Text>(true)) {
        const double ratio = ContrastRatio(text->Color(), BackgroundOf(text->GetGameObject()));
        if (ratio < minimum)
            low.push_back({text->GetGameObject().Path(), text->Value(), ratio});
    }
    return low;
}

} // namespace testing_support
