#pragma once

#include "engine/core/Component.h"

#include <functional>

namespace game {

class CountDown;

// The freeze prop's effect: holds the timer for 15 seconds under a frost overlay.
class FreezeTimeOver final : public engine::Component {
  public:
    static constexpr float kFreezeSeconds = 15;

    // Builds the frost tint, overlay and ice effect into a canvas object; inactive until used.
    static FreezeTimeOver* Build(engine::GameObject& canvas, CountDown* countDown);

    // Set in the scene.
    engine::Ref<engine::GameObject> Overlap;
    engine::Ref<engine::GameObject> TimeEffects;
    engine::Ref<CountDown> countDown;

    // Freezes the timer for 15 seconds, then calls finished.
    void Freeze(std::function<void()> finished);
};

} // namespace game
