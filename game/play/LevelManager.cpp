/*
 * Drives the level scene through callbacks. Awake() connects the goal row, the countdown, the
 * popups and the event bus to this object, and Start() puts the first level on the board. A win
 * runs from HandleFinished() through Fireworks() to the star reward, whose closing pays the stars
 * and loads the home scene. A time-out opens a popup, and the player's answer arrives in
 * HandleChecked(), HandleCanle() or HandleClose(). Practice takes its own branches, which spend no
 * life, move no stage and pay no stars. Stage, lives, stars and the UFO step are kept in
 * StageManager, so their changes must be made there before a scene load or restart relies on them.
 */
#include "game/play/LevelManager.h"

#include "game/props/PropExchange.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/PileSeed.h"
#include "game/data/PracticeMode.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/play/CountDown.h"
#include "game/play/ExtraTime.h"
#include "game/play/GoalManager.h"
#include "game/play/LevelEntity.h"
#include "game/services/AccessOptions.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAnalytics.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"
#include "game/services/StoreReview.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/IncomeManager.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/store/PlyxADManager.h"

#include <memory>

namespace game {

namespace {
constexpr const char* kGameType = "default";
constexpr int kFindStage = 6;
constexpr int kFindProps = 3;
constexpr int kRatingStage = 4;
} // namespace

// Each stored callback holds a Ref instead of a raw pointer, so a call that comes after this
// manager is gone does nothing.
void LevelManager::Awake() {
    engine::Ref<LevelManager> self(this);
    if (GoalManager* goals = goalManager.Get())
        goals->OnFinished = [self] {
            if (LevelManager* manager = self.Get())
                manager->HandleFinished();
        };
    if (CountDown* timer = countDown.Get())
        timer->OnTimeOut = [self] {
            if (LevelManager* manager = self.Get())
                manager->HandleTimeOut();
        };
    if (PopupMananger* popups = popupMananger.Get())
        popups->Listen(this, &LevelManager::HandleChecked, &LevelManager::HandleCanle,
                       &LevelManager::HandleClose);
    UBus::Subscribe(this, &LevelManager::HandleUbusEvent);
}

void LevelManager::Start() {
    PlyxADManager::Instance().ShowBanner();
    // A saved checkpoint is never resumed: the store reports none.
    SetLevel();
}

// Shared by the first start and every restart, so it has to leave both the board and the clock
// ready whatever state the last attempt ended in. Outside practice the store resolves its current
// level first, because CurrentStage() and CanPlayCurrent() are read right after.
void LevelManager::SetLevel() {
    const bool practice = PracticeMode::Active();
    StageManager& store = StageManager::Instance();
    if (!practice)
        store.ResolveCurrent(ResLoader::Instance());
    // A practised level was resolved and found playable before the scene was loaded.
    const std::shared_ptr<Level>& current = practice ? PracticeMode::CurrentLevel() : store.CurrentStage();
    LevelEntity* entity = levelEntity.Get();
    if (!current || (!practice && !store.CanPlayCurrent())) {
        // A level that cannot be played is never shown: back to the home screen, which says why.
        engine::Log::Warn("Main: stage {} cannot be played: {}", store.Stage(), store.LevelFault());
        engine::SceneManager::LoadScene("Home");
        return;
    }
    if (!entity)
        return;
    PileSeed::NextAttempt();
    // A fresh copy: formatting resolves tags in place, and a restart formats again.
    entity->Level(std::make_shared<Level>(*current));
    CountDown* timer = countDown.Get();
    if (!timer || !entity->Level())
        return;
    // Stage 1 is played without a visible clock, and so is a practice whose timer is switched off.
    // From stage 2 on the clock is shown and given the formatted level's duration.
    if (entity->Level()->stage < 2 || (practice && !PracticeMode::TimerOn())) {
        timer->Hide();
        return;
    }
    timer->Show();
    timer->Duration(entity->Level()->duration);
}

// The event goes out before the popup opens; its counterpart PAUSE_HIDE is published in
// HandleClose() when the popup is closed.
void LevelManager::OnPause() {
    UBus::Publish(UBusEventType::PAUSE_SHOW);
    Open(PopupWidget::GAME_PAUSE);
}

void LevelManager::ConsumeLife() {
    StageManager& store = StageManager::Instance();
    if (store.LifeNoLimited())
        return;
    // Has to be tested before the life is taken off. Below the maximum the start time is left
    // alone, so losing a second life does not throw away the waiting time already gained for the
    // first.
    if (store.Life() >= StageManager::MaxLife)
        store.SetLifeStart(engine::Time::LocalTicks());
    store.Life(store.Life() - 1);
}

void LevelManager::HandleFinished() {
    if (PracticeMode::Active()) {
        PracticeFinished();
        return;
    }
    StageManager& store = StageManager::Instance();
    LevelEntity* entity = levelEntity.Get();
    // The store's stage works as the "already won" mark. On winning stage 7 the store moves to 8,
    // so a second call for the same board compares 7 with 8 and stops before it can advance or
    // reward again.
    if (!entity || !entity->Level() || entity->Level()->stage < store.Stage())
        return; // already finished: the stage has moved on
    UBus::Publish(UBusEventType::ITEM_FREEZE);
    CountDown* timer = countDown.Get();
    float remain = 0;
    if (timer) {
        timer->Stop(true);
        // Read while the clock still holds the player's time: Fireworks() resets the timer later.
        remain = timer->Duration();
    }
    engine::Ref<LevelManager> self(this);
    // Runs exactly once on either path: as the timer's clearance callback when there is a timer,
    // or directly at the end of this method when there is none.
    auto fireworks = [self] {
        if (LevelManager* manager = self.Get())
            manager->Fireworks();
    };
    if (timer)
        timer->Clearance(fireworks);
    // The stage first: the store keeps a UFO step only from stage 20, so a win at 19 starts the run.
    store.NextStage();
    store.UfoStep(store.UfoStep() + 1);
    store.Flush(); // the step too, so that a kill right after the win keeps what was reported
    // The store has already advanced here, so this matches the win of stage 5, which makes the
    // current stage 6.
    if (store.Stage() == kFindStage)
        GameAnalytics::PropsObtain(store.Stage(), "find", kFindProps, "init");
    GameAnalytics::GameFinish(store.Stage(), MonoUtils::StarReward, remain);
    if (!timer)
        Fireworks();
}

// A practice win: the celebration without its rewards (no stars from the time left, no star reward)
// and no step forward.
void LevelManager::PracticeFinished() {
    LevelEntity* entity = levelEntity.Get();
    if (!entity || !entity->Level() || m_practiceDone)
        return;
    // A practice leaves the store's stage where it is, so the stage comparison in HandleFinished()
    // cannot catch a second call. This flag does it instead, until HandleChecked() clears it for
    // another go.
    m_practiceDone = true;
    UBus::Publish(UBusEventType::ITEM_FREEZE);
    if (CountDown* timer = countDown.Get())
        timer->Stop(true);
    Fireworks();
}

// The message is filled in after the popup opens. If the popup, the path or the text component is
// missing, the template's own text stays and nothing else changes.
void LevelManager::OpenPracticeEnd(bool won) {
    if (engine::GameObject* popup = Open(PopupWidget::PRACTICE_END))
        if (auto* text = popup->GetTransform().Find("PopupBorder/Message"))
            if (auto* label = text->GetGameObject().GetComponent<engine::Text>())
                label->Value(I18n::Instance().Translate(won ? "Practice complete" : "Time is up"));
}

// Common end of a normal and a practice win. All delays count from this call: the shoot sounds
// come at 0.8, 0.9, 1.0 and 1.1 seconds, and the closing popup at 1.3, after the last of them.
void LevelManager::Fireworks() {
    if (CountDown* timer = countDown.Get())
        timer->Reset();
    if (engine::GameObject* effect = finishedEffect.Get()) {
        effect->SetActive(true);
        // Reduced motion keeps one burst of the three.
        const bool calm = AccessOptions::On(AccessOption::ReducedMotion);
        for (engine::ParticleSystem* particles : effect->GetComponentsInChildren<engine::ParticleSystem>()) {
            particles->Play();
            if (calm)
                break;
        }
    }
    AudioManager* audio = AudioManager::Instance();
    for (const char* sound : {"firework_explode1", "firework_explode2", "firework_explode3"})
        audio->PlayNewSound(sound);
    for (double at : kShootTimes)
        engine::Dispatcher::Post(
            this, [] { AudioManager::Instance()->PlayNewSound("firework_shoot"); }, at);
    engine::Ref<LevelManager> self(this);
    engine::Dispatcher::Post(
        this,
        [self] {
            LevelManager* manager = self.Get();
            if (!manager)
                return;
            // Practice mode is asked when the delayed job runs, and this branch keeps a practice
            // away from the star reward popup, whose closing would pay stars.
            if (PracticeMode::Active()) {
                manager->OpenPracticeEnd(true);
                return;
            }
            AudioManager::Instance()->PlayNewSound("PackRewardOpen");
            manager->Open(PopupWidget::MULTI_REWARD);
        },
        kRewardDelay);
}

// No life is taken yet: that waits until the player closes the time-out popup. The checkpoint is
// dropped at once, so a board whose time has run out is not kept.
void LevelManager::HandleTimeOut() {
    if (PracticeMode::Active()) {
        UBus::Publish(UBusEventType::ITEM_FREEZE);
        OpenPracticeEnd(false);
        return;
    }
    Open(PopupWidget::LEVEL_TIMEOUT);
    StageManager::Instance().ResetCheckPoint();
}

// Handles the confirming answer of each popup. In practice the pause and end popups both mean a
// restart; the other popups go on to the switch as usual.
void LevelManager::HandleChecked(PopupWidget widget, engine::GameObject* popup) {
    if (PracticeMode::Active() &&
        (widget == PopupWidget::GAME_PAUSE || widget == PopupWidget::PRACTICE_END)) {
        // Another go at the same level, for nothing.
        Hide(PopupWidget::PRACTICE_END);
        // Cleared before the new board is set up, otherwise the next win of this practice would be
        // ignored.
        m_practiceDone = false;
        SetLevel();
        UBus::Publish(UBusEventType::TIME_START);
        return;
    }
    switch (widget) {
    case PopupWidget::LEVEL_TIMEOUT:
        if (ExtraTime* clock = extraTime.Get())
            clock->AppendTime({});
        Hide(PopupWidget::LEVEL_TIMEOUT);
        break;
    case PopupWidget::LEVEL_FAILED:
        SetLevel();
        // The retried level has its time again: the time-out, which made the hole push every item
        // back, is over.
        UBus::Publish(UBusEventType::TIME_START);
        IncomeManager::Instance()->ShowInter("replay");
        break;
    case PopupWidget::GAME_PAUSE:
        // Leaving a level the player has not won ends the UFO run.
        StageManager::Instance().UfoStep(0);
        // The UFO step is already 0 and the life is spent before SetLevel() runs. The order
        // matters for the step: BoosterSelect() reads it once the new goals have opened, and at 0
        // the restarted level gets no lightning.
        ConsumeLife();
        SetLevel();
        break;
    case PopupWidget::MULTI_REWARD:
        DoubleByAdvert(popup);
        break;
    case PopupWidget::LEVEL_SUCCESS:
        // The store's current stage is compared, so a player still at stage 1 or 2 sees no advert
        // here.
        if (StageManager::Instance().Stage() >= 3)
            IncomeManager::Instance()->ShowInter("next");
        break;
    default:
        break;
    }
}

// Handles the second answer of each popup. On the time-out popup it is the revive by advert, while
// on the pause popup it leaves the level and costs a life. Leaving from the failed popup takes
// none, because HandleClose() already took it when the time-out popup was closed.
void LevelManager::HandleCanle(PopupWidget widget, engine::GameObject* popup) {
    if (PracticeMode::Active() &&
        (widget == PopupWidget::GAME_PAUSE || widget == PopupWidget::PRACTICE_END)) {
        engine::SceneManager::LoadScene("Home");
        return;
    }
    switch (widget) {
    case PopupWidget::LEVEL_TIMEOUT:
        ReviveByAdvert(popup);
        break;
    case PopupWidget::LEVEL_FAILED:
        engine::SceneManager::LoadScene("Home");
        break;
    case PopupWidget::GAME_PAUSE:
        StageManager::Instance().UfoStep(0);
        ConsumeLife();
        StageManager::Instance().ResetCheckPoint();
        engine::SceneManager::LoadScene("Home");
        break;
    default:
        break;
    }
}

void LevelManager::HandleClose(PopupWidget widget, engine::GameObject*) {
    StageManager& store = StageManager::Instance();
    switch (widget) {
    case PopupWidget::LEVEL_TIMEOUT:
        // Giving up after a time-out: the attempt is reported, the board is emptied behind the
        // popup that opens next, and only now is the life spent.
        GameAnalytics::GameTimeOut(store.Stage(), MonoUtils::StarReward, 0);
        if (LevelEntity* entity = levelEntity.Get())
            entity->Reset();
        Open(PopupWidget::LEVEL_FAILED);
        ConsumeLife();
        break;
    case PopupWidget::GAME_PAUSE:
        UBus::Publish(UBusEventType::PAUSE_HIDE);
        PlyxADManager::Instance().ShowBanner();
        break;
    case PopupWidget::MULTI_REWARD: {
        Hide(PopupWidget::MULTI_REWARD);
        LevelEntity* entity = levelEntity.Get();
        // The stars are paid before Finish() loads the home scene. A missing entity or level
        // counts as 0 stars.
        AddBonusStars(entity && entity->Level() ? entity->Level()->quantity : 0);
        Finish();
        break;
    }
    default:
        break;
    }
}

// Common path of both adverts. The popup's name serves as the advert position for the readiness
// check and for showing it. The reward is handed the manager as an argument after the Ref has been
// resolved, so the functions passed in need not capture this object or check that it still exists.
void LevelManager::RewardedAdvert(PopupWidget widget, engine::GameObject* popup, const char* button,
                                  std::function<void(LevelManager&)> granted) {
    PlyxADManager& ads = PlyxADManager::Instance();
    const std::string position(PopupName(widget));
    if (!ads.IsRewardReady(position, kGameType)) {
        SetLoading(popup, button);
        return;
    }
    engine::Ref<LevelManager> self(this);
    ads.ShowReward(
        position,
        [self, granted = std::move(granted)](bool watched) {
            LevelManager* manager = self.Get();
            // An advert broken off early ends here with no reward and no change to the popup.
            if (!manager || !watched)
                return;
            IncomeManager::Instance()->ShowReward();
            granted(*manager);
        },
        kGameType);
}

// Adds to the time left instead of setting it: from 0 the clock goes to 60 seconds. The coins come
// on top, once the game is running again.
void LevelManager::ReviveByAdvert(engine::GameObject* popup) {
    RewardedAdvert(PopupWidget::LEVEL_TIMEOUT, popup, "PopupBorder/AdsRevive", [](LevelManager& manager) {
        if (CountDown* timer = manager.countDown.Get())
            timer->Duration(timer->Duration() + kAddedSeconds);
        manager.Hide(PopupWidget::LEVEL_TIMEOUT);
        // The time-out popup stopped the clock and only restarts it after time it sold itself.
        UBus::Publish(UBusEventType::TIME_START);
        StageManager::Instance().AddGoldCoin(kAdvertCoins);
    });
}

// Pays three times the level's quantity: with a quantity of 20 that is 60 stars. The quantity is
// read when the advert ends, and with no level it is 0, which AddBonusStars() ignores.
void LevelManager::DoubleByAdvert(engine::GameObject* popup) {
    RewardedAdvert(PopupWidget::MULTI_REWARD, popup, "PopupBorder/Option/Double", [](LevelManager& manager) {
        LevelEntity* entity = manager.levelEntity.Get();
        const int quantity = entity && entity->Level() ? entity->Level()->quantity : 0;
        manager.Hide(PopupWidget::MULTI_REWARD);
        manager.AddBonusStars(3 * quantity);
    });
}

// The level's bonus stars feed both the star chest and the star total, so the two never disagree:
// the total is set first, and the chest's flush writes both in one transaction (a crash keeps both
// or neither).
void LevelManager::AddBonusStars(int stars) {
    // Zero is an ordinary input, from a level with no quantity or no level at all, and must not
    // cause a write to the store.
    if (stars <= 0)
        return;
    StageManager& store = StageManager::Instance();
    store.StarQuantity(store.StarQuantity() + stars);
    store.AddChestStar(stars);
}

// Reached after the win has moved the store on, so a stage of 4 means that stage 3 was just won.
// The review is requested before the scene changes.
void LevelManager::Finish() {
    if (StageManager::Instance().Stage() == kRatingStage)
        StoreReview::Instance().RequestReview();
    engine::SceneManager::LoadScene("Home");
}

// Lets other parts of the scene ask for a popup without knowing this manager. Open() may give
// null, and that result is handed on as it is to the two OpenOn() calls.
void LevelManager::HandleUbusEvent(const UBusEvent& evt) {
    switch (evt.type) {
    case UBusEventType::SHOW_SPECIAL_OFFER:
        LimitedOfferPopup::OpenOn(Open(PopupWidget::SPECIAL_OFFER));
        break;
    case UBusEventType::POPUP_SHOP:
        AudioManager::Instance()->PlayNewSound("Click");
        Open(PopupWidget::SHOPPING);
        break;
    case UBusEventType::POPUP_PROPEXCHANGE:
        AudioManager::Instance()->PlayNewSound("Click");
        PropExchange::OpenOn(Open(PopupWidget::PROP_EXCHANGE), evt);
        break;
    case UBusEventType::POPUP_UFO_INFORMATION:
        Open(PopupWidget::UFO_INFORMATION);
        break;
    default:
        break;
    }
}

void LevelManager::OnApplicationPause(bool paused) {
    if (!paused || PracticeMode::Active())
        return; // coming back resumes nothing: the checkpoint is only kept (a practice keeps none)
    LevelEntity* entity = levelEntity.Get();
    CountDown* timer = countDown.Get();
    // There is nothing to keep on stage 1, which has no visible clock, or once the time has run
    // out, when HandleTimeOut() has already dropped the checkpoint.
    if (!entity || !entity->Level() || !timer || entity->Level()->stage < 2 || timer->Duration() <= 0)
        return;
    CheckPoint snapshot = entity->CheckPoint();
    snapshot.duration = timer->Duration();
    StageManager::Instance().SaveCheckPoint(snapshot);
}

// Turns a missing template into null, so callers that use the result have to allow for it. Only
// PopupMissing is caught; other exceptions pass through.
engine::GameObject* LevelManager::Open(PopupWidget widget, bool animation) {
    PopupMananger* popups = popupMananger.Get();
    if (!popups)
        return nullptr;
    try {
        return popups->PopUp(widget, animation);
    } catch (const PopupMissing&) {
        return nullptr; // logged by the manager
    }
}

void LevelManager::Hide(PopupWidget widget) {
    if (PopupMananger* popups = popupMananger.Get())
        popups->PopHide(widget, true);
}

// Each step of the lookup tolerates null, so a popup without this button, or a button without a
// ButtonStateManager, is simply left unchanged.
void LevelManager::SetLoading(engine::GameObject* popup, const char* path) {
    engine::Transform* button = popup ? popup->GetTransform().Find(path) : nullptr;
    if (auto* state = button ? button->GetGameObject().GetComponent<ButtonStateManager>() : nullptr)
        state->State(ButtonState::LOADING);
}

} // namespace game
