/*
 * Plays the panel's entry animation on every enable, if an animator is set.
 */
#include "game/play/LevelFailed.h"

#include "engine/anim/Animator.h"

#include <string>

namespace game {

void LevelFailed::OnEnable() {
    if (engine::Animator* entry = animator.Get())
        entry->Play(std::string(kEntryState));
}

} // namespace game
