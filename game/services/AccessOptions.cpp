/*
 * Turns the player's accessibility switches into numbers and eases that other code can apply
 * directly. Each of these queries goes through On, which reads the switch from StageManager under
 * the string from Key; nothing is cached here, so a change shows at the next call.
 */
#include "game/services/AccessOptions.h"

#include "game/data/StageManager.h"

namespace game {

// Saved choices are found by these strings, so changing one would cut players off from their
// earlier setting.
std::string_view AccessOptions::Key(AccessOption option) {
    switch (option) {
    case AccessOption::ShapeCues:
        return "access_shape_cues";
    case AccessOption::Highlight:
        return "access_highlight";
    case AccessOption::LeftHanded:
        return "access_left_handed";
    case AccessOption::ReducedMotion:
        return "access_reduced_motion";
    case AccessOption::LowPower:
        return "access_low_power";
    case AccessOption::LargeText:
        return "access_large_text";
    }
    return {};
}

std::string_view AccessOptions::Name(AccessOption option) {
    switch (option) {
    case AccessOption::ShapeCues:
        return "shapeCues";
    case AccessOption::Highlight:
        return "highlight";
    case AccessOption::LeftHanded:
        return "leftHanded";
    case AccessOption::ReducedMotion:
        return "reducedMotion";
    case AccessOption::LowPower:
        return "lowPower";
    case AccessOption::LargeText:
        return "largeText";
    }
    return {};
}

bool AccessOptions::On(AccessOption option) {
    // Without a StageManager this is false, so the scales below answer 1, the frame cap 0, and
    // eases pass unchanged; Set does nothing then.
    return StageManager::HasInstance() && StageManager::Instance().Switch(Key(option));
}

void AccessOptions::Set(AccessOption option, bool on) {
    if (StageManager::HasInstance())
        StageManager::Instance().Switch(Key(option), on);
}

float AccessOptions::MotionScale() {
    return On(AccessOption::ReducedMotion) ? kReducedMotion : 1.0f;
}

float AccessOptions::FlightScale() {
    return On(AccessOption::ReducedMotion) ? kReducedFlight : 1.0f;
}

engine::Ease AccessOptions::Bounce(engine::Ease ease) {
    if (!On(AccessOption::ReducedMotion))
        return ease;
    // Each replacement keeps the end at which the curve slows down: OutBack becomes OutQuad, not
    // InQuad.
    switch (ease) {
    case engine::Ease::OutBack:
    case engine::Ease::OutBounce:
        return engine::Ease::OutQuad;
    case engine::Ease::InOutBack:
    case engine::Ease::InOutBounce:
        return engine::Ease::InOutQuad;
    case engine::Ease::InBack:
    case engine::Ease::InBounce:
        return engine::Ease::InQuad;
    default:
        return ease;
    }
}

int AccessOptions::FrameCap() {
    return On(AccessOption::LowPower) ? kLowPowerFps : 0;
}

float AccessOptions::TextScale() {
    // The ceiling is not applied here: a size of 60 times 1.2 gives 72, past kLargeTextCeiling.
    return On(AccessOption::LargeText) ? kLargeText : 1.0f;
}

} // namespace game
