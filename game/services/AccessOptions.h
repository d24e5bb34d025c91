#pragma once

#include "engine/tween/Ease.h"

#include <array>
#include <string_view>

namespace game {

// The player's accessibility switches, each a key of the settings store and off until turned on.
enum class AccessOption { ShapeCues, Highlight, LeftHanded, ReducedMotion, LowPower, LargeText };

class AccessOptions {
  public:
    static constexpr std::array<AccessOption, 6> All{AccessOption::ShapeCues,  AccessOption::Highlight,
                                                     AccessOption::LeftHanded, AccessOption::ReducedMotion,
                                                     AccessOption::LowPower,   AccessOption::LargeText};

    // The settings store key.
    static std::string_view Key(AccessOption option);
    // The short name the drive state reports it by.
    static std::string_view Name(AccessOption option);

    // Off when there is no store yet.
    static bool On(AccessOption option);
    static void Set(AccessOption option, bool on);

    // Shakes, bounces, bursts and flights are scaled by this (1 unless motion is reduced).
    static float MotionScale();
    // Durations of flights are scaled by this (1 unless motion is reduced).
    static float FlightScale();
    // An ease that overshoots (a bounce) becomes a plain one while motion is reduced.
    static engine::Ease Bounce(engine::Ease ease);
    // The frame rate the window keeps to: 0 for no cap of its own.
    static int FrameCap();
    // Text sizes are multiplied by this (1 for normal text).
    static float TextScale();

    static constexpr float kReducedMotion = 0.3f;
    static constexpr float kReducedFlight = 0.6f;
    static constexpr int kLowPowerFps = 30;
    static constexpr float kLargeText = 1.2f;
    // Large text grows no text past this size (canvas units): headings and big figures stay.
    static constexpr float kLargeTextCeiling = 64;
};

} // namespace game
