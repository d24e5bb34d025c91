#pragma once

#include "engine/core/Screen.h"
#include "game/services/Singleton.h"

#include <functional>

namespace game {

class NotchScreenCallback;

// Asks the platform's notch library for the cut-out once, and answers the safe area: the notch's
// when the device reported one, else the screen's own.
class AnroidNotchScreen final : public Singleton<AnroidNotchScreen> {
  public:
    // The platform's notch query, handed the callback it must answer; none on desktop, where the
    // query never runs and the safe area is the screen's own.
    static inline std::function<void(NotchScreenCallback&)> NotchLibrary;

    std::function<void(const engine::Rect&)> OnSafeAreaUpdate;

    static engine::Rect SafeArea();

    void Awake() override;
};

} // namespace game
