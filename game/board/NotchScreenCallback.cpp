/*
 * Stores a notch answer in process-wide statics, then hands the resulting rectangle to
 * OnSafeAreaReady if one is set. An answer without a notch only clears HasNotch: SafeArea keeps
 * its earlier value and no callback runs.
 */
#include "game/board/NotchScreenCallback.h"

#include <cmath>

namespace game {

void NotchScreenCallback::onResult(bool hasNotch, const NotchScreen& screen) {
    HasNotch = hasNotch;
    if (!hasNotch)
        return;
    const float xMin = static_cast<float>(screen.left);
    const float xMax = static_cast<float>(screen.right);
    const float yMin = static_cast<float>(screen.top);
    const float yMax = static_cast<float>(screen.bottom);
    // std::nearbyint rounds halves to even in the default rounding mode.
    SafeArea.x = yMin * yMax == 0 ? 0 : xMax;
    SafeArea.width = std::nearbyint(static_cast<float>(engine::Screen::Width()) - SafeArea.x);
    SafeArea.y = xMin * xMax == 0 ? 0 : yMax;
    SafeArea.height = std::nearbyint(static_cast<float>(engine::Screen::Height()) - SafeArea.y);
    if (OnSafeAreaReady)
        OnSafeAreaReady(SafeArea);
}

} // namespace game
