/*
 * Pays out coins for watched rewarded adverts and shows how many claims are left. StageManager
 * holds the count and the coins, and Refresh picks the look from them. A claim runs from AdReward
 * through the advert's callback to Grant, which stores the result, and then to Rewarded, which
 * updates the screen. At zero claims a coroutine calls CountDownStep about once a second until the
 * claims are restored.
 */
#include "game/store/AdsFreeCoinButton.h"

#include "engine/core/DateTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/NetFormat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/services/AudioManager.h"
#include "game/services/UIUtils.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/PlyxADManager.h"

#include <string>

namespace game {

void AdsFreeCoinButton::OnEnable() {
    Refresh();
}

void AdsFreeCoinButton::OnDisable() {
    StopCountDown();
}

void AdsFreeCoinButton::Refresh() {
    const int count = StageManager::Instance().AdsFreeCoinCount();
    if (Normal)
        Normal->SetActive(count > 0);
    if (Disable)
        Disable->SetActive(count <= 0);
    if (count == 0) {
        // m_counting keeps repeated calls at zero from starting a second countdown.
        if (!m_counting && IsActiveAndEnabled()) {
            m_counting = true;
            m_countDown = StartCoroutine(CountDown());
        }
        return;
    }
    if (number)
        number->Value(std::to_string(count));
    StopCountDown();
}

bool AdsFreeCoinButton::CountDownStep() {
    StageManager& store = StageManager::Instance();
    const engine::TimeSpan left = store.GetAdsFreeCoinSpan();
    if (left.Days() < 0 || left.Hours() < 0 || left.Minutes() < 0 || left.Seconds() < 0) {
        // The new count must be stored before Refresh, which reads it to switch back to the normal
        // look.
        store.AdsFreeCoinCount(StageManager::AdsCoinPerDay);
        StopCountDown();
        Refresh();
        return false;
    }
    // Days are folded into the hours: 1 day, 2 hours, 3 minutes and 4 seconds reads 26:03:04.
    if (Timer)
        Timer->Value(engine::Format("{0:D2}:{1:D2}:{2:D2}", left.Days() * 24 + left.Hours(), left.Minutes(),
                                    left.Seconds()));
    return true;
}

engine::Routine AdsFreeCoinButton::CountDown() {
    while (CountDownStep())
        co_await engine::WaitRealtime{1};
    m_counting = false;
}

void AdsFreeCoinButton::StopCountDown() {
    if (m_counting && m_countDown)
        StopCoroutine(m_countDown);
    m_counting = false;
    m_countDown = {};
}

void AdsFreeCoinButton::AdReward(ButtonStateManager& state) {
    if (StageManager::Instance().AdsFreeCoinCount() <= 0)
        return;
    AudioManager::Instance()->PlayNewSound("Click");
    PlyxADManager& ads = PlyxADManager::Instance();
    if (!ads.IsRewardReady(kAdPosition)) {
        // ButtonStateManager returns the look to normal when an advert becomes ready; the player
        // then has to press again.
        state.State(ButtonState::LOADING);
        return;
    }
    engine::Ref<AdsFreeCoinButton> self(this);
    ads.ShowReward(kAdPosition, [self](bool watched) {
        if (!watched)
            return;
        // The coins are the player's even if the shop went away meanwhile.
        const int count = Grant();
        if (AdsFreeCoinButton* button = self.Get())
            button->Rewarded(count);
    });
}

int AdsFreeCoinButton::Grant() {
    StageManager& store = StageManager::Instance();
    store.AddGoldCoin(kCoins);
    const int count = store.AdsFreeCoinCount() - 1;
    store.AdsFreeCoinCount(count);
    return count;
}

void AdsFreeCoinButton::Rewarded(int count) {
    if (number)
        number->Value(std::to_string(count));
    // Grant has already stored the coins, so the GOLD_UPDATE that ends the flight makes the
    // counter show a total that includes them.
    UIUtils::FlyCoins(CoinPrefab, GetGameObject().GetComponentInParent<engine::Canvas>(), kFlyingCoins,
                      kCoins);
    // The last claim switches to the disabled look and starts the countdown.
    if (count == 0)
        Refresh();
}

} // namespace game
