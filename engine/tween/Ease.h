#pragma once

namespace engine {

// Easing curves (the Penner set): map a tween's progress 0 ... 1 to the share of the change applied.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Every tween that names no ease uses this one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
// How far the Back eases pull past their ends (about 10 %).
inline constexpr float kDefaultOvershoot = 1.70158f;

// The eased share at progress t; t is clamped to 0 ... 1, so every curve starts at exactly 0 and ends at
// exactly 1. Only the Back eases read overshoot.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot);

} // namespace engine
