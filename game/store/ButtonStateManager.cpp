/*
 * Switches a button between its normal and loading looks, and listens for a ready advert while
 * enabled so that loading ends by itself.
 */
#include "game/store/ButtonStateManager.h"

#include "engine/core/GameObject.h"
#include "game/store/PlyxADManager.h"

namespace game {

void ButtonStateManager::State(ButtonState state) {
    _state = state;
    const bool isNormal = state == ButtonState::NORMAL;
    if (engine::GameObject* look = normal.Get())
        look->SetActive(isNormal);
    if (engine::GameObject* look = loading.Get())
        look->SetActive(!isNormal);
}

void ButtonStateManager::OnEnable() {
    State(ButtonState::NORMAL);
    // The listener holds a reference, not this, and skips a button that is gone or inactive.
    engine::Ref<ButtonStateManager> self(this);
    m_listener =
        PlyxADManager::Instance().OnRewardReady().AddListener([self](PlyxADManager&, const AdEventArgs&) {
            ButtonStateManager* button = self.Get();
            if (button && button->GetGameObject().ActiveInHierarchy())
                button->State(ButtonState::NORMAL);
        });
}

void ButtonStateManager::OnDisable() {
    // An id of 0 means nothing is registered, so a repeated disable removes nothing.
    if (m_listener != 0 && PlyxADManager::HasInstance())
        PlyxADManager::Instance().OnRewardReady().RemoveListener(m_listener);
    m_listener = 0;
}

} // namespace game
