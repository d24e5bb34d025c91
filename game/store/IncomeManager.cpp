#include "game/store/IncomeManager.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Time.h"
#include "game/store/PlyxADManager.h"

#include <string>

namespace game {

bool IncomeManager::IsCoolDown() const {
    const double now = engine::Time::RealtimeSinceStartup();
    return now - inter_last_time < kInterCoolDown || now - reward_last_time < kRewardCoolDown;
}

void IncomeManager::ShowInter(std::string_view position) {
    if (IsCoolDown())
        return;
    const std::string where(position);
    if (!PlyxADManager::Instance().IsInterReady(where, kGameType))
        return;
    if (AdBreak)
        AdBreak(true);
    inter_last_time = engine::Time::RealtimeSinceStartup();
    engine::Dispatcher::Post(
        this,
        [this, where] {
            if (AdBreak)
                AdBreak(false);
            PlyxADManager::Instance().ShowInter(where, kGameType);
        },
        kBreakDelay);
}

void IncomeManager::ShowReward() {
    reward_last_time = engine::Time::RealtimeSinceStartup();
}

} // namespace game
