/*
 * Runs the pause popup's two panels and stops the timer while the popup is enabled. Enabling
 * publishes TIME_STOP and disabling publishes TIME_START, unless isHome says that the player is
 * leaving. The buttons pass their outcome to the surrounding GameEndPopUp, whose click handlers do
 * the rest. SelectType carries the choice of Home from the first click to the confirmation in
 * OnQuit.
 */
#include "game/play/GamePause.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/PileCode.h"
#include "game/data/PileSeed.h"
#include "game/data/PracticeMode.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/play/OneMoreChange.h"
#include "game/services/AudioManager.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"

namespace game {

// The result can be null, so callers test it before use.
GameEndPopUp* GamePause::Frame() const {
    return GameEndPopUp::Above(GetGameObject());
}

void GamePause::ShowPanels(bool check) const {
    if (engine::GameObject* panel = PausePanel.Get())
        panel->SetActive(!check);
    if (engine::GameObject* panel = CheckPanel.Get())
        panel->SetActive(check);
}

void GamePause::OnEnable() {
    // Cleared on each opening; a flag left from an earlier exit would make OnDisable hold back
    // TIME_START.
    isHome = false;
    if (engine::RectTransform* content = Content.Get())
        content->AnchoredPosition({0, content->AnchoredPosition().y});
    if (game::OneMoreChange* loss = OneMoreChange.Get())
        loss->StarQuantity(MonoUtils::StarReward);
    ShowPanels(false);
    if (engine::Text* pile = PileText.Get()) {
        const std::optional<uint32_t> seed = PileSeed::Current();
        pile->Value(seed ? I18n::Instance().Translate("Pile code: {0}", {PileCode::Encode(*seed)}) : "");
    }
    UBus::Publish(UBusEventType::TIME_STOP);
}

void GamePause::OnDisable() {
    if (!isHome)
        UBus::Publish(UBusEventType::TIME_START);
}

void GamePause::Replay() {
    if (GameEndPopUp* frame = Frame())
        frame->OnCloseClick();
}

void GamePause::Continue() {
    if (PracticeMode::Active()) {
        AudioManager::Instance()->PlayNewSound("Click");
        if (GameEndPopUp* frame = Frame())
            frame->OnCheckedClick();
        return;
    }
    ShowCheckPanel();
}

void GamePause::ShowCheckPanel() {
    AudioManager::Instance()->PlayNewSound("Click");
    ShowPanels(true);
}

void GamePause::Home() {
    if (PracticeMode::Active()) {
        AudioManager::Instance()->PlayNewSound("Click");
        // Set before the frame is told, because closing the popup can disable this component and
        // OnDisable reads the flag.
        isHome = true;
        if (GameEndPopUp* frame = Frame())
            frame->OnCanledClick();
        return;
    }
    // Must precede the direct call of OnQuit below, which reads it to take the home branch.
    SelectType = PauseSelected::Home;
    const StageManager& store = StageManager::Instance();
    // All three conditions must hold to skip the question: with a StarReward of 2, or any UfoStep
    // above 0, the check panel appears.
    if (MonoUtils::StarReward <= 0 && store.UfoStep() <= 0 && store.LifeNoLimited()) {
        OnQuit();
        return;
    }
    ShowCheckPanel();
}

void GamePause::OnQuit() {
    AudioManager::Instance()->PlayNewSound("Click");
    StageManager& store = StageManager::Instance();
    store.UfoStep(0);
    if (SelectType == PauseSelected::Home) {
        isHome = true;
        if (GameEndPopUp* frame = Frame())
            frame->OnCanledClick();
        store.ResetCheckPoint();
        MonoUtils::StarReward = 0;
    }
    // Forgets the choice, so a later confirmation does not inherit Home.
    SelectType = PauseSelected::None;
}

void GamePause::Back() {
    AudioManager::Instance()->PlayNewSound("Click");
    SelectType = PauseSelected::None;
    ShowPanels(false);
}

} // namespace game
