#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/store/AdsFreeCoinButton.h"
#include "game/store/ButtonStateManager.h"
#include "game/ui/PopupKit.h"

namespace game {

namespace {

engine::GameObject* CoinPicture(engine::Transform* parent) {
    engine::GameObject* holder = engine::GameObject::Create("Coin", parent);
    holder->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*holder).SizeDelta({80, 80});
    kit::Panel(*holder, "Image", {0.5f, 0.5f}, {0, 0}, {80, 80}, kit::palette::Gold, engine::UiShape::Circle);
    return holder;
}

engine::Text* FaceText(engine::GameObject& parent, const std::string& name, const std::string& text, int size,
                       glm::vec2 position, glm::vec2 box) {
    engine::Text* label = kit::Label(parent, name, text, size, kit::palette::White, box);
    kit::Place(label, position);
    return label;
}

// The free-coins button: its available look counts the claims left, its used-up look the time
// until they come back.
engine::GameObject* FreeCoins(engine::GameObject& border) {
    I18n& i18n = I18n::Instance();
    const glm::vec2 size{700, 260};
    engine::Image* face = kit::Panel(border, "AdsFreeCoin", {0.5f, 0.5f}, {0, 60}, size, kit::popup::Advert);
    auto* button = face->GetGameObject().AddComponent<engine::Button>();
    button->TargetGraphic(face);
    auto* free = face->GetGameObject().AddComponent<AdsFreeCoinButton>();

    engine::GameObject* normal = engine::GameObject::Create("Normal", &face->GetTransform());
    normal->Layer(engine::Layers::UI);
    engine::RectTransform::Of(*normal).SizeDelta(size);
    kit::Panel(*normal, "Coin", {0.5f, 0.5f}, {-250, 30}, {110, 110}, kit::palette::Gold,
               engine::UiShape::Circle);
    FaceText(*normal, "Title", i18n.Translate("Free coins"), 56, {60, 60}, {480, 80});
    engine::Text* watch =
        FaceText(*normal, "Watch", i18n.Translate("Watch an advert for 10 coins"), 32, {60, -10}, {540, 92});
    engine::Text* loading =
        FaceText(*normal, "Loading", i18n.Translate("Loading..."), 32, {60, -10}, {540, 60});
    loading->GetGameObject().SetActive(false);
    FaceText(*normal, "Left", i18n.Translate("Left today:"), 36, {-60, -80}, {300, 60});
    free->number = FaceText(*normal, "number", "10", 40, {130, -80}, {120, 60});

    engine::Image* used =
        kit::Panel(face->GetGameObject(), "Disable", {0.5f, 0.5f}, {0, 0}, size, kit::popup::Ink);
    used->RaycastTarget(false);
    FaceText(used->GetGameObject(), "Title", i18n.Translate("More free coins in"), 44, {0, 50}, {640, 70});
    free->Timer = FaceText(used->GetGameObject(), "Timer", "00:00:00", 64, {0, -40}, {400, 90});
    used->GetGameObject().SetActive(false);

    auto* state = face->GetGameObject().AddComponent<ButtonStateManager>();
    state->normal = &watch->GetGameObject();
    state->loading = &loading->GetGameObject();

    free->Normal = normal;
    free->Disable = &used->GetGameObject();
    free->CoinPrefab = CoinPicture;
    engine::Ref<AdsFreeCoinButton> self(free);
    engine::Ref<ButtonStateManager> look(state);
    button->OnClick().AddListener([self, look] {
        if (self && look)
            self->AdReward(*look);
    });
    return &face->GetGameObject();
}

} // namespace

engine::GameObject* BuildShopPopup(engine::Transform* parent) {
    kit::PopupParts parts = kit::PopupFrame(parent, "SHOPPING", PopupWidget::SHOPPING, {860, 900}, "Shop");
    engine::GameObject& border = parts.border->GetGameObject();
    FreeCoins(border);
    kit::BodyText(border, "Message", "More coin packs coming soon", {0, -200}, {700, 140}, 48);
    parts.frame->ClosedButton = kit::CloseCross(parts);
    return parts.root;
}

} // namespace game
