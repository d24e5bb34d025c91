/*
 * Runs the home screen: it draws the level, the chests' progress and the offer markers from the
 * stores, and decides which popup opens when. Requests come from button handlers, chest events and
 * UBus and go through Open, which turns a popup that cannot be shown into null. The popups'
 * outcomes come back through the handlers registered in Awake. Pressing start leads straight to
 * the level, to the booster choice, or first to the out-of-lives popup, with m_startPending
 * remembering the press until there is a life to play with.
 */
#include "game/home/HomePage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/RewardType.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/home/ChestReward.h"
#include "game/home/LuckyReward.h"
#include "game/props/BoostersSelect.h"
#include "game/props/PropExchange.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAnalytics.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/LimitedOfferManager.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/store/PlyxADManager.h"

#include <algorithm>

namespace game {

void HomePage::Awake() {
    engine::Ref<HomePage> self(this);
    if (PopupMananger* popups = popupMananger.Get())
        popups->Listen(this, &HomePage::HandleChecked, &HomePage::HandleCancle, &HomePage::HandleClose);
    UBus::Subscribe(this, &HomePage::HandleUbusEvent);
    if (PopupMananger* popups = popupMananger.Get()) {
        // Whatever the offer popup's or the shop's outcome, the markers may have changed (an offer
        // or advert removal bought).
        auto refresh = [self](PopupWidget widget, engine::GameObject*) {
            if (HomePage* page = self.Get();
                page && (widget == PopupWidget::SPECIAL_OFFER || widget == PopupWidget::SHOPPING))
                page->RefreshMarkers();
        };
        // Added to all three events because a purchase may end in any of them; refreshing twice
        // does no harm, as RefreshMarkers only reads the current state.
        popups->OnClose.AddListener(refresh);
        popups->OnChecked.AddListener(refresh);
        popups->OnCanle.AddListener(refresh);
    }
    // Arriving at a tenth level, the chest opens only when the ring's spark reaches it.
    StageManager& store = StageManager::Instance();
    const int current = store.Stage();
    const bool sparkComing = current % ChestManager::kLevelStep == 0 && store.LastStage() < current;
    // Arriving at level 20 from 19, the chest is first drawn for 19, one short of opening. On any
    // later visit LastStage is no longer below 20 and it is drawn for 20 directly.
    m_levelChestShown = sparkComing ? current - 1 : current;
}

void HomePage::Start() {
    StageManager& store = StageManager::Instance();
    AudioManager::Instance()->IsMute(store.IsMute());
    engine::Haptics::Enabled(!store.NoVibration());
    if (engine::Text* label = level.Get())
        label->Value(I18n::Instance().Translate("LEVEL {0}", {store.Stage()}));
    PlyxADManager::Instance().ShowBanner();
    OfferLuckyGift();
    // The star chest shows the level's stars flying in and then clears them.
    RedrawProgress(m_levelChestShown);
    engine::Ref<HomePage> self(this);
    // A chest that is not set in the scene is skipped. The listeners hold a Ref and look the page
    // up when the event comes, not a raw pointer that could outlive it.
    for (ChestManager* chest : {LevelChest.Get(), StarChest.Get()})
        if (chest)
            chest->OnOpened.AddListener([self](ChestManager::ChestType type, bool open) {
                if (HomePage* page = self.Get())
                    page->OnChestOpened(type, open);
            });
}

// The level chest's value is passed in because Start may hold it one level back; the stars are
// read from the store.
void HomePage::RedrawProgress(int levelChest) {
    StageManager& store = StageManager::Instance();
    if (ChestManager* chest = LevelChest.Get())
        chest->Indicator(levelChest);
    if (ChestManager* chest = StarChest.Get())
        chest->Indicator(store.GetChestStar());
}

void HomePage::OnChestOpened(ChestManager::ChestType type, bool open) {
    engine::GameObject* popup = Open(PopupWidget::CHEST_REWARD);
    // The qualified name is needed here: inside this class the plain ChestReward is the member
    // assigned below, which hides the type.
    game::ChestReward* content = popup ? popup->GetComponentInChildren<game::ChestReward>(true) : nullptr;
    // Assigned before the check, so a popup that failed to open clears the member instead of
    // leaving the previous content in it.
    ChestReward = content;
    if (!content)
        return;
    content->IsOpen(open);
    content->Type(type);
}

void HomePage::RefreshMarkers() {
    if (engine::GameObject* offer = SpecialHint.Get())
        offer->SetActive(StageManager::Instance().LimitedContinued());
    if (engine::GameObject* noAds = AdsRemove.Get())
        noAds->SetActive(!PlyxADManager::Instance().AdRemoved());
}

void HomePage::RemoveAds(ButtonStateManager& state) {
    AudioManager::Instance()->PlayNewSound("Click");
    state.State(ButtonState::LOADING);
    engine::Ref<ButtonStateManager> button(&state);
    engine::Ref<HomePage> self(this);
    // Runs for every outcome and takes the button out of LOADING. A purchase is applied even if
    // the page or the button is gone by then, since only their redrawing depends on the Refs.
    auto done = [button, self](bool bought) {
        if (ButtonStateManager* look = button.Get())
            look->State(ButtonState::NORMAL);
        if (!bought)
            return;
        PlyxADManager::Instance().RemoveAds();
        if (HomePage* page = self.Get())
            page->RefreshMarkers();
    };
    // Goes through the same callback as a failed purchase, otherwise the button would stay in
    // LOADING.
    if (!Purchase) {
        engine::Log::Warn("HomePage: no purchase service, advert removal cannot be bought");
        done(false);
        return;
    }
    Purchase("RemoveAds", done);
}

// Jumps to a fixed level or moves by one or five. Any other string leaves the level alone and only
// redraws.
void HomePage::SetLevel(const std::string& type) {
    StageManager& store = StageManager::Instance();
    int wanted = store.Stage();
    if (type == "10" || type == "20" || type == "40" || type == "80")
        wanted = std::stoi(type);
    else if (type == "next")
        wanted += 1;
    else if (type == "back")
        wanted -= 1;
    else if (type == "next5")
        wanted += 5;
    else if (type == "back5")
        wanted -= 5;
    // SetStage takes one less than the level wanted: "next5" at level 12 wants 17 and passes 16.
    // "back5" at level 3 wants -2, and the floor makes that 0.
    if (wanted != store.Stage())
        store.SetStage(std::max(0, wanted - 1));
    // Read from the store again, so the label shows the level it really holds and not the one
    // asked for.
    if (engine::Text* label = level.Get())
        label->Value(I18n::Instance().Translate("LEVEL {0}", {store.Stage()}));
    RedrawProgress(store.Stage());
}

void HomePage::OnEnable() {
    EnableStart();
    RefreshMarkers();
    // MonoUtils holds a single target, so the page puts its own there each time it is enabled.
    MonoUtils::CoinTarget = CoinTarget;
}

// Undoes the switching off in OnStart; the close and checked handlers call it so the button comes
// back after a popup.
void HomePage::EnableStart() {
    StageManager& store = StageManager::Instance();
    // A level that cannot be played keeps its start button off whatever the popups do.
    if (engine::Button* start = StartButton.Get())
        start->Interactable(!store.AllLevelsDone() && store.CanPlayCurrent());
}

void HomePage::OnStart() {
    // Switched off before anything opens, so a second press cannot start the level or open a popup
    // twice.
    if (engine::Button* start = StartButton.Get())
        start->Interactable(false);
    StageManager& store = StageManager::Instance();
    // Levels before kLifeFromStage need no life and skip the booster choice.
    if (store.Stage() < kLifeFromStage) {
        StartLevel();
        return;
    }
    if (store.Life() > 0 || store.LifeNoLimited()) {
        OpenBoosters();
        return;
    }
    // Tells the handlers that this popup came from a start and should lead on to the boosters.
    // Opened through Popup("getmorelife"), the same popup does not set the flag.
    m_startPending = true;
    Open(PopupWidget::NO_MORE_LIFE);
}

void HomePage::StartLevel() {
    engine::SceneManager::LoadScene("Main");
}

void HomePage::OpenBoosters() {
    if (engine::GameObject* popup = Open(PopupWidget::BOOSTERS_SELECT))
        if (auto* select = popup->GetComponentInChildren<BoostersSelect>(true))
            select->EnableClose(true);
}

// An unknown name plays the click and opens nothing.
void HomePage::Popup(const std::string& widgit) {
    AudioManager::Instance()->PlayNewSound("Click");
    if (widgit == "getmorelife") {
        // With full lives there is nothing to get, so the popup stays shut.
        if (StageManager::Instance().Life() <= StageManager::MaxLife - 1)
            Open(PopupWidget::NO_MORE_LIFE);
    } else if (widgit == "limitOffer") {
        LimitedOfferPopup::OpenOn(Open(PopupWidget::SPECIAL_OFFER));
    } else if (widgit == "practice") {
        Open(PopupWidget::PRACTICE_SELECT);
    } else if (widgit == "setting") {
        Open(PopupWidget::SETTING_PAGE);
    } else if (widgit == "multiReward") {
        Open(PopupWidget::MULTI_REWARD);
    } else if (widgit == "store") {
        Open(PopupWidget::SHOPPING, false);
    } else if (widgit == "failed") {
        Open(PopupWidget::LEVEL_FAILED);
    }
}

void HomePage::HandleClose(PopupWidget widget, engine::GameObject*) {
    EnableStart();
    StageManager& store = StageManager::Instance();
    if (widget == PopupWidget::NO_MORE_LIFE && m_startPending &&
        (store.Life() > 0 || store.LifeNoLimited())) {
        // HandleChecked tests the same flag. Whichever handler runs first clears it, so one press
        // on start opens the boosters only once.
        m_startPending = false;
        OpenBoosters();
    }
}

void HomePage::HandleChecked(PopupWidget widget, engine::GameObject* popup) {
    EnableStart();
    if (widget == PopupWidget::BOOSTERS_SELECT)
        StartLevel();
    // Reached when a life was claimed in the popup: HealthPoint adds it to the store before it
    // confirms, so the new count is already visible here.
    if (widget == PopupWidget::NO_MORE_LIFE && m_startPending && StageManager::Instance().Life() > 0) {
        m_startPending = false;
        OpenBoosters();
    }
    if (widget == PopupWidget::LUCKY_REWARD && popup)
        if (auto* lucky = popup->GetComponentInChildren<LuckyReward>())
            OpenLuckyGift(*lucky);
}

// The gift's reward is granted once the box has opened and shown it; the popup then closes.
void HomePage::OpenLuckyGift(LuckyReward& lucky) {
    engine::Ref<LuckyReward> gift(&lucky);
    // The callback is stored in the gift itself, so it holds a Ref to it and grants nothing if the
    // gift is gone.
    lucky.OnComplete = [gift] {
        LuckyReward* opened = gift.Get();
        if (!opened)
            return;
        StageManager& store = StageManager::Instance();
        for (const auto& [type, amount] : opened->Reward()) {
            if (type == RewardType::GOLDCOIN) {
                store.AddGoldCoin(amount);
                GameAnalytics::CoinObtain(store.Stage(), "Lucky", amount, "");
                UBus::Publish(UBusEventType::GOLD_UPDATE);
                // Coins have been added and reported by now; going on would report them a second
                // time as a prop.
                continue;
            }
            if (type == RewardType::HINT)
                store.AddPropHintCount(amount);
            else if (type == RewardType::SHUFFLE)
                store.AddShuffleCount(amount);
            GameAnalytics::PropsObtain(store.Stage(), std::string(RewardName(type)), amount, "Lucky");
        }
        if (GameEndPopUp* frame = GameEndPopUp::Above(opened->GetGameObject()))
            frame->OnCloseClick();
    };
    // Comes last, because the reward is granted only by the callback set above.
    lucky.Open();
}

void HomePage::HandleCancle(PopupWidget widget, engine::GameObject*) {
    if (widget == PopupWidget::SHOPPING)
        if (PopupMananger* popups = popupMananger.Get())
            LimitedOfferManager::Instance().Popup(*popups);
}

void HomePage::HandleUbusEvent(const UBusEvent& evt) {
    switch (evt.type) {
    case UBusEventType::SHOW_SPECIAL_OFFER:
        LimitedOfferPopup::OpenOn(Open(PopupWidget::SPECIAL_OFFER));
        break;
    case UBusEventType::POPUP_SHOP:
        // HealthPoint::GoldClaim asks for this when the coins do not cover a refill.
        Open(PopupWidget::SHOPPING);
        break;
    case UBusEventType::POPUP_PROPEXCHANGE:
        PropExchange::OpenOn(Open(PopupWidget::PROP_EXCHANGE), evt);
        break;
    case UBusEventType::POPUP_UFO_INFORMATION:
        Open(PopupWidget::UFO_INFORMATION);
        break;
    default:
        break;
    }
}

// Null means that there is no popup manager or that the popup is missing, so callers have to check
// before they look for the content.
engine::GameObject* HomePage::Open(PopupWidget widget, bool animation) {
    PopupMananger* popups = popupMananger.Get();
    if (!popups)
        return nullptr;
    try {
        return popups->PopUp(widget, animation);
    } catch (const PopupMissing&) {
        return nullptr; // logged by the manager
    }
}

// Once a launch, the first time the player comes home from a level won with stars to show.
void HomePage::OfferLuckyGift() {
    // Static, so it outlives the page when scenes are reloaded. It is set only when the gift is
    // really offered: coming home without stars leaves the chance open for a later visit.
    static bool offered = false;
    if (offered || MonoUtils::StarReward <= 0)
        return;
    offered = true;
    Open(PopupWidget::LUCKY_REWARD);
}

} // namespace game
