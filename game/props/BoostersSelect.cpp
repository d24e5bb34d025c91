#include "game/props/BoostersSelect.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/props/UFORush.h"
#include "game/services/AudioManager.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"

namespace game {

void BoostersSelect::EnableClose(bool enable) {
    if (engine::GameObject* close = Close.Get())
        close->SetActive(enable);
}

void BoostersSelect::Play() {
    AudioManager::Instance()->PlayNewSound("Click");
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        frame->OnCheckedClick();
}

void BoostersSelect::Info() {
    UBus::Publish(UBusEventType::POPUP_UFO_INFORMATION);
}

void BoostersSelect::OnEnable() {
    StageManager& store = StageManager::Instance();
    if (engine::Text* label = title.Get())
        label->Value(I18n::Instance().Translate("LEVEL {0}", {store.Stage()}));
    const bool ufo = store.UfoEnable();
    if (engine::GameObject* panel = UFOPanel.Get()) {
        panel->SetActive(ufo);
        if (auto* rush = panel->GetComponent<UFORush>())
            rush->SetStep(store.UfoStep(), store.UfoStep());
    }
    if (engine::GameObject* lock = Lock.Get())
        lock->SetActive(!ufo);
}

void BoostersSelect::OnDisable() {
    EnableClose(false);
}

} // namespace game
