// Stand-ins until the reward popups land: framed panels that report like the real ones.
#include "game/scenes/PopupKit.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/GameEndPopUp.h"

namespace game {

engine::GameObject* BuildMultiRewardPopup(engine::Transform* parent) {
    return kit::ComingSoonPopup(parent, PopupWidget::MULTI_REWARD, "Stars");
}
engine::GameObject* BuildLuckyRewardPopup(engine::Transform* parent) {
    return kit::ComingSoonPopup(parent, PopupWidget::LUCKY_REWARD, "Lucky gift");
}
engine::GameObject* BuildAdBreakPopup(engine::Transform* parent) {
    return kit::ComingSoonPopup(parent, PopupWidget::AD_BREAK, "Advert break");
}

} // namespace game
