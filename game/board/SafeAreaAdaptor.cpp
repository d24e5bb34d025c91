/*
 * Reads the safe area from the notch screen and relays its updates to the scene's own handler.
 */
#include "game/board/SafeAreaAdaptor.h"

#include "game/board/AnroidNotchScreen.h"

namespace game {

engine::Rect SafeAreaAdaptor::SafeArea() const {
    return AnroidNotchScreen::SafeArea();
}

void SafeAreaAdaptor::Awake() {
    AnroidNotchScreen* notch = AnroidNotchScreen::Instance();
    // Added to whatever handlers the notch screen has already.
    notch->OnSafeAreaUpdate = [previous = notch->OnSafeAreaUpdate,
                               self = engine::Ref<SafeAreaAdaptor>(this)](const engine::Rect& area) {
        if (previous)
            previous(area);
        // The notch screen's handler can outlive this object, so the reference is checked on each
        // update.
        if (self && self->OnSafeAreaUpdate)
            self->OnSafeAreaUpdate(area);
    };
}

} // namespace game
