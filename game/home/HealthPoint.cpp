/*
 * Shows the player's lives with the countdown to the next one, and gives lives back as time
 * passes. Being enabled starts a coroutine that runs Tick once a second; full lives or being
 * disabled end it through m_stopTicking. The lives, the coins and the start of the period are kept
 * in StageManager, not here. AdClaim and GoldClaim change that store first, then announce the
 * change on UBus and confirm the popup around them.
 */
#include "game/home/HealthPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/NetFormat.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/GameEndPopUp.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/IncomeManager.h"
#include "game/store/PlyxADManager.h"

#include <algorithm>
#include <string>

namespace game {

namespace {
constexpr const char* kFull = "FULL";
constexpr const char* kAdPosition = "life";
// Has to agree with kMinutesPerLife and with the 48 lives a day in Tick, which are 24 hours times
// 2.
constexpr int kHoursPerLifeBack = 2; // two lives an hour
constexpr int kMinutesPerLife = 30;
} // namespace

void HealthPoint::OnEnable() {
    UBus::Subscribe(this, &HealthPoint::HandleUbusEvent);
    if (engine::Text* quantity = Quantity.Get())
        quantity->Value(std::to_string(StageManager::Instance().Life()));
    m_rewardListener = PlyxADManager::Instance().OnRewardReady().AddListener(
        [self = engine::Ref<HealthPoint>(this)](PlyxADManager& sender, const AdEventArgs& args) {
            if (HealthPoint* hp = self.Get())
                hp->OnReWardReady(sender, args);
        });
    UBus::Publish(UBusEventType::GOLD_SHOW);
    StartTicking();
    // Comes after StartTicking, which clears m_stopTicking: with full lives this redraw sets the
    // flag again.
    RedrawQuantity();
}

void HealthPoint::OnDisable() {
    StopTicking();
    if (m_rewardListener != 0 && PlyxADManager::HasInstance())
        PlyxADManager::Instance().OnRewardReady().RemoveListener(m_rewardListener);
    m_rewardListener = 0;
    UBus::Unsubscribe(this, &HealthPoint::HandleUbusEvent);
}

void HealthPoint::HandleUbusEvent(const UBusEvent& evt) {
    if (evt.type == UBusEventType::LIFE_QUANTITY_UPDATE) {
        RedrawQuantity();
    } else if (evt.type == UBusEventType::LIFE_NO_LIMITED) {
        // The routine may already have ended at full lives, so a new one is needed; stopping first
        // keeps two loops from running side by side.
        StopTicking();
        RedrawQuantity();
        StartTicking();
    }
}

void HealthPoint::OnReWardReady(PlyxADManager&, const AdEventArgs&) {
    if (auto* state = GetGameObject().GetComponentInChildren<ButtonStateManager>())
        state->State(ButtonState::NORMAL);
}

void HealthPoint::StartTicking() {
    m_stopTicking = false;
    m_ticking = StartCoroutine(TickEverySecond());
}

void HealthPoint::StopTicking() {
    m_stopTicking = true;
    if (m_ticking)
        StopCoroutine(m_ticking);
    m_ticking = {};
}

engine::Routine HealthPoint::TickEverySecond() {
    while (!m_stopTicking) {
        Tick();
        if (m_stopTicking)
            break;
        co_await engine::Wait{1};
    }
}

void HealthPoint::SetTimer(const std::string& text) {
    if (engine::Text* timer = Timer.Get())
        timer->Value(text);
}

void HealthPoint::RedrawQuantity() {
    StageManager& store = StageManager::Instance();
    engine::Text* quantity = Quantity.Get();
    // Unlimited lives return before the check for full lives, so the routine goes on to count down
    // the time left.
    if (store.LifeNoLimited()) {
        if (engine::GameObject* infinite = Infinite.Get())
            infinite->SetActive(true);
        if (quantity)
            quantity->GetGameObject().SetActive(false);
        return;
    }
    if (engine::GameObject* infinite = Infinite.Get())
        infinite->SetActive(false);
    if (quantity) {
        quantity->GetGameObject().SetActive(true);
        quantity->Value(std::to_string(store.Life()));
    }
    if (store.Life() >= StageManager::MaxLife) {
        SetTimer(kFull);
        m_stopTicking = true; // the tick under way finishes
    }
}

void HealthPoint::Tick() {
    RedrawQuantity();
    StageManager& store = StageManager::Instance();
    if (store.LifeNoLimited()) {
        // Days are folded into the hours: 1 day, 3 hours and 5 minutes left show as 27:05:00.
        const engine::TimeSpan left = store.LifeNoLimitedSpan();
        SetTimer(engine::Format("{0:D2}:{1:D2}:{2:D2}", left.Days() * 24 + left.Hours(), left.Minutes(),
                                left.Seconds()));
        return;
    }
    // Negative once overdue. With less than a whole second left all four parts are zero, which
    // counts as run out.
    const engine::TimeSpan span = store.LifeStart();
    if (span.Days() > 0 || span.Hours() > 0 || span.Minutes() > 0 || span.Seconds() > 0) {
        SetTimer(engine::Format("{0:D2}:{1:D2}", span.Minutes(), span.Seconds()));
        return;
    }
    // The period ran out: one life for it and one more for every further whole 30 minutes.
    const int64_t back = 1 + int64_t{-48} * span.Days() + int64_t{-kHoursPerLifeBack} * span.Hours() +
                         (-span.Minutes()) / kMinutesPerLife;
    // Capped while still 64 bits wide, so a very long absence cannot overflow the cast.
    const int life = static_cast<int>(std::min<int64_t>(StageManager::MaxLife, store.Life() + back));
    store.Life(life);
    if (engine::Text* quantity = Quantity.Get())
        quantity->Value(std::to_string(store.Life()));
    store.SetLifeStart(engine::Time::LocalTicks());
    if (store.Life() >= StageManager::MaxLife) {
        SetTimer(kFull);
        m_stopTicking = true;
        return;
    }
    const engine::TimeSpan next = store.LifeStart();
    SetTimer(engine::Format("{0:D2}:{1:D2}", next.Minutes(), next.Seconds()));
}

void HealthPoint::Confirm() {
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        frame->OnCheckedClick();
}

void HealthPoint::AdClaim() {
    if (StageManager::Instance().Life() >= StageManager::MaxLife)
        return;
    PlyxADManager& ads = PlyxADManager::Instance();
    // Without an advert the button shows LOADING until OnReWardReady sets it back; the player then
    // has to press again.
    if (!ads.IsRewardReady(kAdPosition, "default")) {
        if (auto* state = GetGameObject().GetComponentInChildren<ButtonStateManager>())
            state->State(ButtonState::LOADING);
        return;
    }
    // The life goes to the store even if this component is gone when the advert ends; only Confirm
    // needs it.
    ads.ShowReward(
        kAdPosition,
        [self = engine::Ref<HealthPoint>(this)](bool watched) {
            if (!watched)
                return;
            StageManager& store = StageManager::Instance();
            store.Life(store.Life() + 1);
            IncomeManager::Instance()->reward_last_time = engine::Time::RealtimeSinceStartup();
            UBus::Publish(UBusEventType::LIFE_QUANTITY_UPDATE);
            if (HealthPoint* hp = self.Get())
                hp->Confirm();
        },
        "default");
}

// Full lives are checked first, so no coins are spent for nothing. The price is the same however
// many lives are missing: 150 coins are enough, 149 ask for the shop and nothing is taken.
void HealthPoint::GoldClaim() {
    StageManager& store = StageManager::Instance();
    if (store.Life() >= StageManager::MaxLife)
        return;
    if (store.GetGoldCoin() < kRefillCoins) {
        UBus::Publish(UBusEventType::POPUP_SHOP);
        return;
    }
    store.AddGoldCoin(-kRefillCoins);
    store.Life(StageManager::MaxLife);
    UBus::Publish(UBusEventType::LIFE_QUANTITY_UPDATE);
    UBus::Publish(UBusEventType::GOLD_UPDATE);
    Confirm();
}

} // namespace game
