/*
 * Builds the overlay in code on a root canvas of its own and ties it to the controller that picks
 * and shows promotions. Open and the Next button both call Load; a finished load comes back
 * through OnLoaded, which shows the pick inside the container. The shared state is s_controller:
 * Open sets it, Close clears it, and IsOpen and Describe read it, so a second Open while the
 * overlay is up does nothing.
 */
#include "game/services/CrossPromoScreen.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/services/CrossPromoController.h"
#include "game/services/CrossPromoPrefab.h"
#include "game/services/I18n.h"
#include "game/ui/PopupKit.h"
#include "game/ui/SceneKit.h"

namespace game {

namespace {

constexpr int kSortingOrder = 90; // over the scene's popups, under the platform's alerts
engine::Ref<CrossPromoController> s_controller;

} // namespace

void CrossPromoScreen::Open() {
    if (IsOpen())
        return;
    using namespace kit;
    engine::Canvas* canvas = RootCanvas("PromoCanvas", kSortingOrder);
    engine::GameObject& root = canvas->GetGameObject();
    engine::GameObject::DontDestroyOnLoad(&root);
    Backdrop(root, "Dim", popup::Dim);
    engine::Image* frame = Panel(root, "CrossPromo", {0.5f, 0.5f}, {0, 0}, {900, 1200}, popup::Border);
    frame->CornerRadius(40);
    engine::GameObject& panel = frame->GetGameObject();
    Place(Label(panel, "Title", I18n::Instance().Translate("More games"), 72, popup::Title, {700, 110}),
          {0, 510});
    engine::Image* container =
        Panel(panel, "Container", {0.5f, 0.5f}, {0, 60}, {780, 760}, popup::Border, engine::UiShape::Rect);
    // The controller sits on the canvas root, so destroying its object in Close takes the whole
    // overlay with it.
    auto* controller = root.AddComponent<CrossPromoController>();
    s_controller = controller;
    engine::RectTransform* area = &engine::RectTransform::Of(container->GetGameObject());
    engine::Ref<CrossPromoController> owner(controller);
    engine::Ref<engine::RectTransform> place(area);
    // The service answers a pick before LoadNext returns, so this listener has to be in place
    // before Load is called below. It holds Refs and checks the controller when called, instead of
    // keeping a raw pointer that could outlive it.
    controller->OnLoaded.AddListener([owner, place] {
        if (CrossPromoController* shown = owner.Get())
            shown->ShowCrossPromo(place.Get());
    });
    controller->Initialize();
    ActionButton(panel, "Next", "Next", {-200, -440}, {340, 120}, popup::Neutral, [owner] {
        if (CrossPromoController* shown = owner.Get())
            shown->Load();
    });
    ActionButton(panel, "Close", "Close", {200, -440}, {340, 120}, popup::Cancel,
                 [] { CrossPromoScreen::Close(); });
    controller->Load();
}

void CrossPromoScreen::Close() {
    if (CrossPromoController* controller = s_controller.Get()) {
        controller->Hide();
        engine::GameObject::Destroy(&controller->GetGameObject());
    }
    // Cleared here so that IsOpen is false as soon as Close returns and Open can build a new
    // overlay.
    s_controller = nullptr;
}

bool CrossPromoScreen::IsOpen() {
    return s_controller.Get() != nullptr;
}

void CrossPromoScreen::Describe(nlohmann::ordered_json& state) {
    CrossPromoController* controller = s_controller.Get();
    // With the overlay closed this still reports showing as false; the game and package members
    // appear only when there is a current pick.
    nlohmann::ordered_json promo = {{"showing", controller && controller->Showing()}};
    if (controller && controller->Current()) {
        promo["game"] = controller->Current()->gameName;
        promo["package"] = controller->Current()->package;
    }
    state["promo"] = promo;
}

} // namespace game
