/*
 * Gives the screens that sell one shared reply to the store's answer: Answered passes success
 * through so that callers can branch on it, and objects not set are skipped.
 */
#include "game/store/PurchaseFeedback.h"

#include "engine/core/GameObject.h"
#include "game/props/TipsManager.h"
#include "game/store/PlyxADManager.h"

namespace game {

bool PurchaseFeedback::Answered(engine::GameObject* busy, TipsManager* tips, bool success) {
    if (busy)
        busy->SetActive(false);
    if (!success && tips)
        tips->Show("Purchase failed");
    return success;
}

void PurchaseFeedback::AdsRemoved(TipsManager* tips) {
    if (tips)
        tips->Show("Purchase success");
    PlyxADManager::Instance().RemoveAds();
}

} // namespace game
