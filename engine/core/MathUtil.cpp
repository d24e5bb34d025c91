/*
 * Rounding, clamping and interpolation as stateless free functions built on one another. The int
 * roundings go through RoundHalfEven, and Lerp and InverseLerp pass their factor through Clamp01,
 * so a caller may use factors or positions outside the range.
 */
#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double RoundHalfEven(double value) {
    // nearbyint follows the current rounding mode, which is round-to-nearest-even unless someone
    // changed it; nothing in the game does.
    return std::nearbyint(value);
}

int RoundToInt(double value) {
    const double rounded = RoundHalfEven(value);
    if (std::isnan(rounded))
        return 0;
    // Casting a double outside the int range is undefined behaviour, so both ends are caught
    // before the cast; 3e9 gives 2147483647.
    if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(rounded);
}

int RoundToInt(float value) {
    return RoundToInt(static_cast<double>(value));
}

float Clamp(float value, float min, float max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min)
        return min;
    if (value > max)
        return max;
    return value;
}

float Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return std::lerp(a, b, Clamp01(t));
}

float InverseLerp(float a, float b, float value) {
    if (a == b)
        return 0.0f;
    return Clamp01((value - a) / (b - a));
}

bool Approximately(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    // The denormal floor makes two zeros equal: scale is then 0, and 0 < 0 would fail.
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8);
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta)
        return target;
    // From 2 towards 10 with maxDelta 3 the result is 5.
    return current + std::copysign(maxDelta, target - current);
}

} // namespace engine
