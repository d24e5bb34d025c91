/*
 * Keeps an on/off state and shows the matching face; a face that is not set is skipped.
 */
#include "game/services/ToggleButton.h"

#include "engine/core/GameObject.h"

namespace game {

void ToggleButton::State(ToggleState state) {
    _state = state;
    if (engine::GameObject* off = Offset.Get())
        off->SetActive(state == ToggleState::OFF);
    if (engine::GameObject* on = OnFace.Get())
        on->SetActive(state == ToggleState::ON);
}

} // namespace game
