/*
 * Measures how different two sRGB colours look to a given eye. Difference passes both through
 * Simulate, then ToLab, and compares the results with DeltaE. The matrices work on linear light,
 * so gamma is removed before them, and Simulate puts it back because ToLab expects sRGB again.
 * Nothing is stored between calls.
 */
#include "engine/core/ColorVision.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

float ToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
float ToGamma(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
}

glm::vec3 Linear(glm::vec3 srgb) {
    return {ToLinear(srgb.r), ToLinear(srgb.g), ToLinear(srgb.b)};
}

// The cube root is too steep near zero, so a straight line replaces it there. Both pieces give
// 6/29 where they meet, at t = (6/29)^3.
float LabF(float t) {
    constexpr float d = 6.0f / 29.0f;
    return t > d * d * d ? std::cbrt(t) : t / (3 * d * d) + 4.0f / 29.0f;
}

float Radians(float degrees) {
    return degrees * kPi / 180;
}

// Hue angle in degrees, 0..360.
float Hue(float b, float a) {
    // Grey has no hue, so it gets 0, a value DeltaE's hue mean relies on.
    if (a == 0 && b == 0)
        return 0;
    const float h = std::atan2(b, a) * 180 / kPi;
    return h < 0 ? h + 360 : h;
}

// Dichromat simulation in linear RGB (Machado, Oliveira and Fernandes 2009, severity 1); rows are
// the output channels. glm matrices are column-major, hence the transpose.
glm::mat3 DichromatMatrix(ColorVision::Eye eye) {
    // Each row sums to about 1, so greys stay grey for every eye.
    switch (eye) {
    case ColorVision::Eye::Protanopia:
        return glm::transpose(glm::mat3(0.152286f, 1.052583f, -0.204868f, 0.114503f, 0.786281f, 0.099216f,
                                        -0.003882f, -0.048116f, 1.051998f));
    case ColorVision::Eye::Deuteranopia:
        return glm::transpose(glm::mat3(0.367322f, 0.860646f, -0.227968f, 0.280085f, 0.672501f, 0.047413f,
                                        -0.011820f, 0.042940f, 0.968881f));
    case ColorVision::Eye::Tritanopia:
        return glm::transpose(glm::mat3(1.255528f, -0.076749f, -0.178779f, -0.078411f, 0.930809f, 0.147602f,
                                        0.004733f, 0.691367f, 0.303900f));
    case ColorVision::Eye::Typical:
        break;
    }
    return glm::mat3(1);
}

} // namespace

glm::vec3 ColorVision::ToLab(glm::vec3 srgb) {
    const glm::vec3 rgb = Linear(srgb);
    const float x = 0.4124564f * rgb.r + 0.3575761f * rgb.g + 0.1804375f * rgb.b;
    const float y = 0.2126729f * rgb.r + 0.7151522f * rgb.g + 0.0721750f * rgb.b;
    const float z = 0.0193339f * rgb.r + 0.1191920f * rgb.g + 0.9503041f * rgb.b;
    // Dividing by the D65 white point (its Y is 1) makes white give 1 for all three, hence L = 116
    // - 16 = 100 with a and b near 0.
    const float fx = LabF(x / 0.95047f), fy = LabF(y), fz = LabF(z / 1.08883f);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

float ColorVision::DeltaE(glm::vec3 lab1, glm::vec3 lab2) {
    const float l1 = lab1.x, a1 = lab1.y, b1 = lab1.z, l2 = lab2.x, a2 = lab2.y, b2 = lab2.z;
    const float c7 = std::pow((std::hypot(a1, b1) + std::hypot(a2, b2)) / 2, 7.0f);
    // Near grey g approaches 0.5 and stretches a by up to half; for strong colours it fades to 0.
    const float g = 0.5f * (1 - std::sqrt(c7 / (c7 + std::pow(25.0f, 7.0f))));
    const float a1p = (1 + g) * a1, a2p = (1 + g) * a2;
    const float c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
    const float h1p = Hue(b1, a1p), h2p = Hue(b2, a2p);

    const float dL = l2 - l1, dC = c2p - c1p;
    float dh = 0;
    if (c1p * c2p != 0) {
        dh = h2p - h1p;
        // Takes the short way round the hue circle: from 350 to 10 degrees the raw -340 becomes
        // 20.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const float dH = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2));

    const float lMean = (l1 + l2) / 2, cMean = (c1p + c2p) / 2;
    float hMean = h1p + h2p;
    // The mean also follows the short arc: 350 and 10 sum to 360 and give 0, not 180. If either
    // colour is grey its hue is 0, so the plain sum is already the other colour's hue.
    if (c1p * c2p != 0) {
        if (std::abs(h1p - h2p) <= 180)
            hMean /= 2;
        else
            hMean = hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    }
    const float t = 1 - 0.17f * std::cos(Radians(hMean - 30)) + 0.24f * std::cos(Radians(2 * hMean)) +
                    0.32f * std::cos(Radians(3 * hMean + 6)) - 0.20f * std::cos(Radians(4 * hMean - 63));
    // Peaks at 30 degrees for a mean hue of 275 and falls off quickly, so the cross term rT
    // matters mainly for blues.
    const float dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2.0f));
    const float cMean7 = std::pow(cMean, 7.0f);
    const float rC = 2 * std::sqrt(cMean7 / (cMean7 + std::pow(25.0f, 7.0f)));
    const float lOff = (lMean - 50) * (lMean - 50);
    const float sL = 1 + 0.015f * lOff / std::sqrt(20 + lOff);
    const float sC = 1 + 0.045f * cMean;
    const float sH = 1 + 0.015f * cMean * t;
    const float rT = -std::sin(Radians(2 * dTheta)) * rC;
    const float l = dL / sL, c = dC / sC, h = dH / sH;
    // The cross term can be negative, and a sum rounded just below zero would turn the square root
    // into NaN.
    return std::sqrt(std::max(0.0f, l * l + c * c + h * h + rT * c * h));
}

glm::vec3 ColorVision::Simulate(glm::vec3 srgb, Eye eye) {
    // Returning early spares the colour the clamp and the rounding of a gamma round trip.
    if (eye == Eye::Typical)
        return srgb;
    // Results can leave the 0..1 range: pure red under protanopia gets a blue of -0.003882, which
    // becomes 0.
    const glm::vec3 seen = glm::clamp(DichromatMatrix(eye) * Linear(srgb), glm::vec3(0), glm::vec3(1));
    return {ToGamma(seen.r), ToGamma(seen.g), ToGamma(seen.b)};
}

float ColorVision::Difference(glm::vec3 srgb1, glm::vec3 srgb2, Eye eye) {
    return DeltaE(ToLab(Simulate(srgb1, eye)), ToLab(Simulate(srgb2, eye)));
}

std::string_view ColorVision::Name(Eye eye) {
    switch (eye) {
    case Eye::Protanopia:
        return "protanopia";
    case Eye::Deuteranopia:
        return "deuteranopia";
    case Eye::Tritanopia:
        return "tritanopia";
    case Eye::Typical:
        break;
    }
    return "typical vision";
}

} // namespace engine
