#pragma once

#include "engine/core/Screen.h"

#include <functional>

namespace game {

// The notch library's answer: the cut-out insets in pixels.
struct NotchScreen {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// Receives the notch library's answer and keeps the safe area it implies for the whole process.
class NotchScreenCallback {
  public:
    // Screen pixels; zero until a device with a notch has answered.
    static inline engine::Rect SafeArea{};
    static inline bool HasNotch = false;
    static inline std::function<void(const engine::Rect&)> OnSafeAreaReady;

    // Called by the notch library (possibly off the main thread: it only stores values).
    void onResult(bool hasNotch, const NotchScreen& screen);
};

} // namespace game
