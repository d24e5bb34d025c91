#include "game/board/AnroidNotchScreen.h"

#include "game/board/NotchScreenCallback.h"

namespace game {

namespace {
// The library keeps the callback for as long as it likes; it lives with the process.
NotchScreenCallback& Callback() {
    static NotchScreenCallback callback;
    return callback;
}
bool s_asked = false;
} // namespace

engine::Rect AnroidNotchScreen::SafeArea() {
    return NotchScreenCallback::HasNotch ? NotchScreenCallback::SafeArea : engine::Screen::SafeArea();
}

void AnroidNotchScreen::Awake() {
    // One query per process; without a library (desktop) nothing is asked.
    if (s_asked || !NotchLibrary)
        return;
    s_asked = true;
    NotchLibrary(Callback());
}

} // namespace game
