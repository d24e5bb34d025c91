/*
 * Maps progress from 0 to 1 onto an eased value, with the ends pinned so that the formulas only
 * see values strictly between them. An out curve is its in curve mirrored, 1 - f(1 - t), and an
 * in-out curve plays both at half size, meeting at 0.5. Back curves can leave the 0 to 1 range on
 * the way.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas in a row, each touching 1 where it hands over to the next. The first ends at t =
// 1/2.75, where 7.5625 / 2.75² is 1; the second dips to 0.75 at t = 1.5/2.75 and is back at 1 at
// 2/2.75.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1 / d)
        return n * t * t;
    if (t < 2 / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// An "in" curve from its power; the out and in-out forms mirror it.
float InPower(float t, int power) {
    return std::pow(t, static_cast<float>(power));
}
float OutPower(float t, int power) {
    return 1 - std::pow(1 - t, static_cast<float>(power));
}
float InOutPower(float t, int power) {
    const float p = static_cast<float>(power);
    // The factor makes the halves meet: for power 3 at t = 0.5 the first gives 4 * 0.125 = 0.5 and
    // the second 1 - 1/2 = 0.5.
    return t < 0.5f ? std::pow(2.0f, p - 1) * std::pow(t, p) : 1 - std::pow(-2 * t + 2, p) / 2;
}

} // namespace

float EaseValue(Ease ease, float t, float overshoot) {
    if (!(t > 0))
        return 0; // also catches NaN
    if (t >= 1)
        return 1;
    const float s = overshoot;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
        return std::sin(t * kPi / 2);
    case Ease::InOutSine:
        return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
        return InPower(t, 2);
    case Ease::OutQuad:
        return OutPower(t, 2);
    case Ease::InOutQuad:
        return InOutPower(t, 2);
    case Ease::InCubic:
        return InPower(t, 3);
    case Ease::OutCubic:
        return OutPower(t, 3);
    case Ease::InOutCubic:
        return InOutPower(t, 3);
    case Ease::InQuart:
        return InPower(t, 4);
    case Ease::OutQuart:
        return OutPower(t, 4);
    case Ease::InOutQuart:
        return InOutPower(t, 4);
    case Ease::InQuint:
        return InPower(t, 5);
    case Ease::OutQuint:
        return OutPower(t, 5);
    case Ease::InOutQuint:
        return InOutPower(t, 5);
    case Ease::InExpo:
        // This gives about 0.001 rather than 0 as t nears 0; the early return supplies the exact
        // 0.
        return std::pow(2.0f, 10 * t - 10);
    case Ease::OutExpo:
        return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
        return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
    case Ease::InCirc:
        return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
        return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
        return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                        : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
    case Ease::InBack:
        // Dips below 0 before rising: with s = 2 and t = 0.5 it is 3 * 0.125 - 2 * 0.25 = -0.125.
        // A larger s dips further.
        return (s + 1) * t * t * t - s * t * t;
    case Ease::OutBack: {
        const float u = t - 1;
        return 1 + (s + 1) * u * u * u + s * u * u;
    }
    case Ease::InOutBack: {
        const float k = s * 1.525f;
        // Doubling t gives each half a full curve. At u = 1 the first form is (k + 1 - k) / 2 =
        // 0.5, and the second, with v = -1, is also 0.5 for whatever k.
        const float u = 2 * t;
        if (u < 1)
            return u * u * ((k + 1) * u - k) / 2;
        const float v = u - 2;
        return (v * v * ((k + 1) * v + k) + 2) / 2;
    }
    case Ease::InBounce:
        return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InOutBounce:
        return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
    }
    // A value outside the enumerators falls back to linear.
    return t;
}

} // namespace engine
