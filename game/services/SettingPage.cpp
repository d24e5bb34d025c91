/*
 * Runs the settings popup: the switches are filled from the stored settings once at start, and
 * each button press arrives in Onclick as an item text. A switch press changes the setting first
 * and then redraws the switch from the new value. Restoring purchases is asynchronous: Restore
 * locks the button and RestoreAnswered releases it. References not set in the template are
 * skipped.
 */
#include "game/services/SettingPage.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/services/AppInfo.h"
#include "game/services/AudioManager.h"
#include "game/services/CrossPromoScreen.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/StoreReview.h"
#include "game/services/ToggleButton.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/PlyxADManager.h"
#include "game/store/PlyxIAPManager.h"

namespace game {

void SettingPage::Awake() {
    if (engine::Text* label = version.Get())
        label->Value(std::string("version:") + kAppVersion);
}

// The store keeps the negatives (mute, no vibration) while the switches show the positives, hence
// the inversions.
void SettingPage::Start() {
    StageManager& store = StageManager::Instance();
    if (ToggleButton* sound = soundToggle.Get())
        sound->SetStat(!store.IsMute());
    if (ToggleButton* vibration = vibrationToggle.Get())
        vibration->SetStat(!store.NoVibration());
}

// Runs at each showing, so a page hidden during an unanswered restore comes back with a usable
// button.
void SettingPage::OnEnable() {
    if (engine::Button* restore = ButtonState.Get())
        restore->Interactable(true);
}

void SettingPage::Onclick(const std::string& item) {
    AudioManager* audio = AudioManager::Instance();
    audio->PlayNewSound("Click");
    StageManager& store = StageManager::Instance();
    if (item == "sound") {
        audio->PlayNewSound("Click");
        // The store is flipped first; the audio manager and the switch then follow its new value.
        store.SetMute(!store.IsMute()); // flushes
        audio->IsMute(store.IsMute());
        if (ToggleButton* sound = soundToggle.Get())
            sound->SetStat(!store.IsMute());
    } else if (item == "vibration") {
        audio->PlayNewSound("Click");
        // Here the engine's flag leads: going from off to on, the store is passed false and the
        // switch true.
        engine::Haptics::Enabled(!engine::Haptics::Enabled());
        store.SetVibration(!engine::Haptics::Enabled());
        if (ToggleButton* vibration = vibrationToggle.Get())
            vibration->SetStat(engine::Haptics::Enabled());
    } else if (item == "restore") {
        Restore();
    } else if (item == "contactus") {
        engine::UrlOpener::Open(StoreReview::SupportMail(std::string(kProductName) + " support"));
    } else if (item == "crosspromo") {
        CrossPromoScreen::Open();
    } else if (item == "review") {
        // RequestReview counts even the calls it turns down, so asking first keeps those out of
        // its count.
        if (StoreReview::Instance().CanRequest())
            StoreReview::Instance().RequestReview();
    } else if (item == "close") {
        if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
            frame->OnCloseClick();
    }
}

// Null when the button is not set, so callers must check.
ButtonStateManager* SettingPage::RestoreState() const {
    engine::Button* restore = ButtonState.Get();
    return restore ? restore->GetGameObject().GetComponent<ButtonStateManager>() : nullptr;
}

// The button is locked and set to loading before the request goes out, so even an immediate answer
// leaves it in its normal state.
void SettingPage::Restore() {
    AudioManager::Instance()->PlayNewSound("Click");
    if (engine::Button* restore = ButtonState.Get())
        restore->Interactable(false);
    if (ButtonStateManager* state = RestoreState())
        state->State(game::ButtonState::LOADING);
    // The answer may come after the page is gone; the reference is then null and the answer is
    // dropped.
    engine::Ref<SettingPage> self(this);
    PlyxIAPManager::Instance().Restore([self](bool restored) {
        if (SettingPage* page = self.Get())
            page->RestoreAnswered(restored);
    });
}

// The button is released on failure too, so the player can try again; only a success removes the
// adverts.
void SettingPage::RestoreAnswered(bool restored) {
    if (engine::Button* restore = ButtonState.Get())
        restore->Interactable(true);
    if (ButtonStateManager* state = RestoreState())
        state->State(game::ButtonState::NORMAL);
    if (restored)
        PlyxADManager::Instance().RemoveAds();
}

} // namespace game
