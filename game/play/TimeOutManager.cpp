#include "game/play/TimeOutManager.h"

#include "engine/core/GameObject.h"

namespace game {

void TimeOutManager::Model(TimeOutModel value) {
    model = value;
    const bool ads = value == TimeOutModel::ADS;
    if (engine::GameObject* icon = AdsIcon.Get())
        icon->SetActive(ads);
    if (engine::GameObject* icon = CoinIcon.Get())
        icon->SetActive(!ads);
    if (engine::GameObject* revive = AdsRivive.Get())
        revive->SetActive(!ads);
}

} // namespace game
