#pragma once

#include <glm/glm.hpp>

#include <string_view>

namespace engine {

// How far apart two colours look, to a typical eye and to the common colour-blind ones.
// Colours are sRGB, each channel 0..1; Lab is CIE L*a*b* under D65.
class ColorVision {
  public:
    enum class Eye { Typical, Protanopia, Deuteranopia, Tritanopia };
    static constexpr Eye kEyes[] = {Eye::Typical, Eye::Protanopia, Eye::Deuteranopia, Eye::Tritanopia};

    static glm::vec3 ToLab(glm::vec3 srgb);
    // CIEDE2000 difference: about 1 is just noticeable, 10 and under reads as "the same colour" at a
    // glance.
    static float DeltaE(glm::vec3 lab1, glm::vec3 lab2);
    // The colour as that eye sees it (full dichromacy), back in sRGB.
    static glm::vec3 Simulate(glm::vec3 srgb, Eye eye);
    // DeltaE of the two colours as that eye sees them.
    static float Difference(glm::vec3 srgb1, glm::vec3 srgb2, Eye eye);
    static std::string_view Name(Eye eye);
};

} // namespace engine
