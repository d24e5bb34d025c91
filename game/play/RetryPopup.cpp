#include "game/play/RetryPopup.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/play/OneMoreChange.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAnalytics.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/UIUtils.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/IncomeManager.h"
#include "game/store/PlyxADManager.h"

namespace game {

namespace {
constexpr int kFlightCoins = 10;

// Moves the rectangle's bottom edge to bottom above its anchors' bottom, keeping its top edge.
void BottomOffset(engine::RectTransform& rect, float bottom) {
    const glm::vec2 position = rect.AnchoredPosition();
    const glm::vec2 size = rect.SizeDelta();
    const float pivot = rect.Pivot().y;
    const float top = position.y + size.y * (1 - pivot);
    const float height = top - bottom;
    rect.SizeDelta({size.x, height});
    rect.AnchoredPosition({position.x, bottom + height * pivot});
}

void PlayClick() {
    AudioManager::Instance()->PlayNewSound("Click");
}
} // namespace

std::string_view RetryPopup::TypeName(RetryType type) {
    return type == RetryType::OUTOFBOX ? "OUTOFBOX" : "TIMEOUT";
}

GameEndPopUp* RetryPopup::Frame() const {
    return GameEndPopUp::Above(GetGameObject());
}

void RetryPopup::SetDailyFreeLoading() const {
    if (ButtonStateManager* button = DailyFree.Get())
        button->State(ButtonState::LOADING);
}

void RetryPopup::ShowDailyFree(bool shown) const {
    ButtonStateManager* button = DailyFree.Get();
    if (!button)
        return;
    button->GetGameObject().SetActive(shown);
    if (shown)
        button->State(ButtonState::NORMAL);
}

void RetryPopup::OnEnable() {
    if (engine::RectTransform* content = Content.Get()) {
        engine::Tweens::Kill(content);
        content->AnchoredPosition({0, content->AnchoredPosition().y});
    }
    AudioManager::Instance()->PlayNewSound("Soft Fail");
    retryed = false;
    closeCount = 0;
    if (ButtonStateManager* button = DailyFree.Get())
        button->State(ButtonState::NORMAL);

    if (game::OneMoreChange* loss = OneMoreChange.Get())
        loss->StarQuantity(MonoUtils::StarReward);
    if (engine::Text* amount = DailyFreeAmount.Get())
        amount->Value(std::to_string(MonoUtils::DailyFreeCount));
    Model(MonoUtils::DailyFree ? RetryModel::DAILY_FREE : RetryModel::COIN);

    engine::Ref<RetryPopup> self(this);
    m_readyListener =
        PlyxADManager::Instance().OnRewardReady().AddListener([self](PlyxADManager&, const AdEventArgs&) {
            if (RetryPopup* popup = self.Get())
                if (ButtonStateManager* button = popup->DailyFree.Get())
                    button->State(ButtonState::NORMAL);
        });

    UBus::Publish(UBusEventType::GOLD_SHOW);
    UBus::Publish(UBusEventType::TIME_STOP);
}

void RetryPopup::OnDisable() {
    UBus::Publish(UBusEventType::GOLD_HIDE);
    if (m_readyListener != 0 && PlyxADManager::HasInstance())
        PlyxADManager::Instance().OnRewardReady().RemoveListener(m_readyListener);
    m_readyListener = 0;
    if (retryed)
        UBus::Publish(UBusEventType::TIME_START);
}

void RetryPopup::Model(RetryModel value) {
    model = value;
    ShowDailyFree(false);
    if (engine::GameObject* close = CloseButton.Get())
        close->SetActive(false);
    const uint64_t generation = ++m_layoutGeneration;
    engine::Dispatcher::Post(
        this,
        [this, generation] {
            if (generation != m_layoutGeneration)
                return;
            if (engine::GameObject* close = CloseButton.Get())
                close->SetActive(true);
        },
        kCloseDelay);

    const bool free = value == RetryModel::DAILY_FREE;
    if (free)
        ShowDailyFree(true);
    if (engine::RectTransform* border = BorderPanel.Get())
        border->SizeDelta({border->SizeDelta().x, free ? kFreeBorderHeight : kCoinBorderHeight});
    if (engine::RectTransform* window = Window.Get())
        BottomOffset(*window, free ? kFreeWindowBottom : kCoinWindowBottom);
}

void RetryPopup::DailyFreeClick(const std::string& source) {
    PlayClick();
    const std::string position = source + "DailyFree";
    PlyxADManager& ads = PlyxADManager::Instance();
    if (!ads.IsRewardReady(position)) {
        SetDailyFreeLoading();
        return;
    }
    engine::Ref<RetryPopup> self(this);
    ads.ShowReward(position, [self](bool watched) {
        RetryPopup* popup = self.Get();
        if (!watched || !popup)
            return;
        popup->retryed = true;
        if (GameEndPopUp* frame = popup->Frame())
            frame->OnCheckedClick();
        IncomeManager::Instance()->ShowReward();
        if (--MonoUtils::DailyFreeCount <= 0)
            MonoUtils::DailyFree = false;
    });
}

void RetryPopup::Retry() {
    PlayClick();
    StageManager& store = StageManager::Instance();
    if (store.GetGoldCoin() < kRetryCoins) {
        UBus::Publish(UBusEventType::POPUP_SHOP);
        return;
    }
    retryed = true;
    if (GameEndPopUp* frame = Frame())
        frame->OnCheckedClick();
    store.AddGoldCoin(-kRetryCoins);
    GameAnalytics::CoinConsume(store.Stage(), std::string(TypeName(Type)), kRetryCoins, "");
}

void RetryPopup::AddCoin(const std::string& source) {
    const std::string position = source + "AddCoin";
    PlyxADManager& ads = PlyxADManager::Instance();
    if (!ads.IsRewardReady(position)) {
        SetDailyFreeLoading();
        return;
    }
    engine::Ref<RetryPopup> self(this);
    ads.ShowReward(position, [self](bool watched) {
        RetryPopup* popup = self.Get();
        if (!watched || !popup)
            return;
        --MonoUtils::DailyFreeCount;
        IncomeManager::Instance()->ShowReward();
        StageManager& store = StageManager::Instance();
        store.AddGoldCoin(kAdvertCoins);
        GameAnalytics::CoinObtain(store.Stage(), std::string(TypeName(popup->Type)), kAdvertCoins, "");
        UIUtils::FlyCoins(popup->GoldPrefab, popup->GetGameObject().GetComponentInParent<engine::Canvas>(),
                          kFlightCoins, kAdvertCoins);
    });
}

bool RetryPopup::SomethingToLose() const {
    const StageManager& store = StageManager::Instance();
    return (store.UfoEnable() && store.UfoStep() > 0) || MonoUtils::StarReward > 0;
}

void RetryPopup::Close() {
    ++closeCount;
    PlayClick();
    if (closeCount == 1 && SomethingToLose()) {
        if (engine::RectTransform* content = Content.Get()) {
            engine::Tweens::Kill(content);
            engine::Tween::To([content] { return content->AnchoredPosition().x; },
                              [content](float x) {
                                  content->AnchoredPosition({x, content->AnchoredPosition().y});
                              },
                              kLossPanelX, kSlideSeconds, content);
        }
        return;
    }
    StageManager::Instance().ResetCheckPoint();
    if (GameEndPopUp* frame = Frame())
        frame->OnCloseClick();
    MonoUtils::StarReward = 0;
}

} // namespace game
