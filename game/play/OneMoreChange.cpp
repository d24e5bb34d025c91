#include "game/play/OneMoreChange.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"

#include <string>

namespace game {

namespace {
void PlaceX(engine::GameObject* object, float x) {
    if (!object)
        return;
    engine::RectTransform& rect = engine::RectTransform::Of(*object);
    rect.AnchoredPosition({x, rect.AnchoredPosition().y});
}

void Show(engine::GameObject* object, bool shown) {
    if (object)
        object->SetActive(shown);
}
} // namespace

void OneMoreChange::StarQuantity(int value) {
    m_stars = value;
    if (engine::Text* quantity = Quantity.Get())
        quantity->Value(std::to_string(value));

    StageManager& store = StageManager::Instance();
    const int step = store.UfoStep();
    for (size_t i = 0; i < Icoins.size(); ++i)
        if (engine::Image* icon = Icoins[i].Get())
            icon->GetGameObject().SetActive(static_cast<int>(i) == step);

    const bool ufoRush = store.UfoEnable() && step > 0;
    Show(UFO.Get(), ufoRush);
    Show(Heart.Get(), !store.LifeNoLimited());

    if (ufoRush && value > 0) {
        Show(Stars.Get(), true);
        PlaceX(UFO.Get(), -kSideBySide);
        PlaceX(Stars.Get(), kSideBySide);
    } else if (value <= 0) {
        Show(Stars.Get(), false);
        PlaceX(UFO.Get(), 0);
    } else {
        Show(Stars.Get(), true);
        PlaceX(Stars.Get(), 0);
    }
}

} // namespace game
