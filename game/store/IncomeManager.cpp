/*
 * Spaces interstitials out in real time and announces them with a short advert-break popup.
 * ShowInter checks both cooldowns and readiness, opens the popup, and after kBreakDelay closes it
 * and starts the advert.
 */
#include "game/store/IncomeManager.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/services/PopupMananger.h"
#include "game/store/PlyxADManager.h"

#include <string>

namespace game {

bool IncomeManager::IsCoolDown() const {
    const double now = engine::Time::RealtimeSinceStartup();
    // Both times start at 0, so nothing shows in the first 120 seconds after start-up. A reward at
    // 100 seconds extends the wait to 163.
    return now - inter_last_time < kInterCoolDown || now - reward_last_time < kRewardCoolDown;
}

void IncomeManager::ShowInter(std::string_view position) {
    if (IsCoolDown())
        return;
    // Copied because the view's text may be gone when the delayed call runs.
    const std::string where(position);
    if (!PlyxADManager::Instance().IsInterReady(where, kGameType))
        return;
    AdBreak(true);
    // Stamped before the pause, so a second request during it is refused.
    inter_last_time = engine::Time::RealtimeSinceStartup();
    engine::Dispatcher::Post(
        this,
        [this, where] {
            AdBreak(false);
            PlyxADManager::Instance().ShowInter(where, kGameType);
        },
        kBreakDelay);
}

void IncomeManager::AdBreak(bool show) const {
    PopupMananger* popups = popupMananger ? popupMananger.Get() : PopupMananger::Current();
    if (!popups)
        return;
    if (!show) {
        popups->PopHide(PopupWidget::AD_BREAK, false);
        return;
    }
    try {
        popups->PopUp(PopupWidget::AD_BREAK, false);
    } catch (const PopupMissing& error) {
        // The advert still runs; the player only misses the warning before it.
        engine::Log::Error("IncomeManager: {}", error.what());
    }
}

void IncomeManager::ShowReward() {
    reward_last_time = engine::Time::RealtimeSinceStartup();
}

} // namespace game
