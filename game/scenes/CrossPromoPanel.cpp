/*
 * Builds the cross-promotion panel from code and registers that builder under the controller's
 * template path. Registration must come before the path is first requested; nothing is built until
 * then. The panel's CrossPromoPrefab component receives the texts to fill in and the install
 * click.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/SceneBuilders.h"
#include "game/services/CrossPromoController.h"
#include "game/services/CrossPromoPrefab.h"
#include "game/ui/PopupKit.h"
#include "game/ui/SceneKit.h"

namespace game {

namespace {

constexpr glm::vec4 kScreen{0.10f, 0.12f, 0.20f, 1};
constexpr glm::vec4 kCaption{0.80f, 0.84f, 0.92f, 1};

// The promotion panel: stretched over its container by the controller.
engine::GameObject* BuildCrossPromoPanel(engine::Transform* parent) {
    using namespace kit;
    engine::GameObject* root = engine::GameObject::Create("CrossPromoPanel", parent);
    // Switched off before any part is added and returned that way, so whoever creates the panel
    // must activate it.
    root->SetActive(false);
    root->Layer(engine::Layers::UI);
    // Called for its effect alone: the root needs a RectTransform for its children to be laid out
    // against.
    engine::RectTransform::Of(*root);
    auto* prefab = root->AddComponent<CrossPromoPrefab>();
    engine::Image* video =
        Panel(*root, "Video", {0.5f, 1}, {0, -230}, {720, 420}, kScreen, engine::UiShape::Rect);
    // Caption and name start empty; they are reached later through these fields.
    prefab->videoCaption = Label(video->GetGameObject(), "Clip", "", 40, kCaption, {680, 80});
    prefab->Name = Label(*root, "Name", "", 64, popup::Ink, {720, 100});
    Place(prefab->Name.Get(), {0, -90});
    engine::Button* install = PlainButton(*root, "Install", "Install", {0, -260}, {480, 130}, popup::Confirm);
    // The listener tests this Ref, so a click after the component is gone does nothing.
    engine::Ref<CrossPromoPrefab> owner(prefab);
    install->OnClick().AddListener([owner] {
        if (CrossPromoPrefab* panel = owner.Get())
            panel->InstallClick();
    });
    return root;
}

} // namespace

void RegisterCrossPromoTemplate(engine::Resources& resources) {
    resources.RegisterTemplate(CrossPromoController::kTemplatePath, BuildCrossPromoPanel);
}

} // namespace game
