/*
 * Builds the popup offering more lives: a heart with the count, the time to the next life, and two
 * ways to gain lives, by coins or by an advert. One HealthPoint on the panel both drives the
 * labels and carries out the claims, so the buttons only forward to it.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/home/HealthPoint.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/store/ButtonStateManager.h"
#include "game/ui/PopupKit.h"

namespace game {

engine::GameObject* BuildLivesPopup(engine::Transform* parent) {
    using namespace kit;
    PopupParts parts =
        PopupFrame(parent, "NO_MORE_LIFE", PopupWidget::NO_MORE_LIFE, {880, 1080}, "More lives");
    engine::GameObject& panel = parts.border->GetGameObject();
    auto* lives = panel.AddComponent<HealthPoint>();

    engine::Image* heart =
        Panel(panel, "Heart", {0.5f, 0.5f}, {0, 250}, {260, 240}, popup::Cancel, engine::UiShape::Heart);
    lives->Quantity = Label(heart->GetGameObject(), "Quantity", "0", 110, palette::White, {240, 200});
    // Lies over the count in a box of the same size, so it starts hidden and the two do not
    // overlap.
    engine::Text* infinite = Label(heart->GetGameObject(), "Infinite", "∞", 130, palette::White, {240, 200});
    infinite->GetGameObject().SetActive(false);
    lives->Infinite = &infinite->GetGameObject();
    Place(Label(panel, "NextLabel", I18n::Instance().Translate("Next life in"), 48, popup::Ink, {600, 80}),
          {0, 80});
    lives->Timer = Label(panel, "Timer", "", 72, popup::Ink, {600, 100});
    Place(lives->Timer.Get(), {0, 10});

    // The handlers capture the plain pointer, which relies on the buttons and the HealthPoint
    // living on the same panel.
    ActionButton(panel, "GoldClaim", "Refill for 150 coins", {0, -150}, {820, 140}, popup::Coins,
                 [lives] { lives->GoldClaim(); });
    engine::Button* advert = ActionButton(panel, "AdClaim", "+1 life: watch an advert", {0, -320}, {820, 140},
                                          popup::Advert, [lives] { lives->AdClaim(); });
    // Smaller than the button's own size, so that large text still takes one line.
    advert->GetGameObject()
        .GetTransform()
        .Find("Label")
        ->GetGameObject()
        .GetComponent<engine::Text>()
        ->FontSize(50);
    auto* state = advert->GetGameObject().AddComponent<ButtonStateManager>();
    // The button's caption is found by the name "Label", the same child resized above. It and the
    // loading text fill the same button, so the state gets both as objects to swap.
    state->normal = &advert->GetGameObject().GetTransform().Find("Label")->GetGameObject();
    engine::Text* loading = Label(advert->GetGameObject(), "Loading",
                                  I18n::Instance().Translate("Loading..."), 52, palette::White, {820, 140});
    // Hidden at first, so the button opens with its normal caption.
    loading->GetGameObject().SetActive(false);
    state->loading = &loading->GetGameObject();
    parts.frame->ClosedButton = CloseCross(parts);
    return parts.root;
}

} // namespace game
