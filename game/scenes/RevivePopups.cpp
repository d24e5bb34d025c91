// Stand-ins until the revive popups land: framed panels that report like the real ones.
#include "game/scenes/PopupKit.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/GameEndPopUp.h"

namespace game {

engine::GameObject* BuildRetryPopup(engine::Transform* parent) {
    return kit::ComingSoonPopup(parent, PopupWidget::LEVEL_TIMEOUT, "Time's up!");
}
engine::GameObject* BuildLevelFailedPopup(engine::Transform* parent) {
    return kit::ComingSoonPopup(parent, PopupWidget::LEVEL_FAILED, "Level failed");
}
engine::GameObject* BuildPausePopup(engine::Transform* parent) {
    return kit::ComingSoonPopup(parent, PopupWidget::GAME_PAUSE, "Paused");
}

} // namespace game
