#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/services/SettingPage.h"
#include "game/services/ToggleButton.h"
#include "game/store/ButtonStateManager.h"
#include "game/ui/PopupKit.h"

#include <string>

namespace game {

namespace {
constexpr glm::vec4 kOffGrey{0.36f, 0.38f, 0.42f, 1};

// A row label on the left and a switch on the right; the switch is a button that calls
// Onclick(item) of the page.
ToggleButton* ToggleRow(engine::GameObject& panel, SettingPage* page, const std::string& name,
                        const std::string& text, const std::string& item, float y) {
    using namespace kit;
    Place(Label(panel, name + "Label", I18n::Instance().Translate(text), 60, popup::Ink, {420, 110},
                engine::TextAnchor::MiddleLeft),
          {-170, y});
    engine::Image* face = Panel(panel, name, {0.5f, 0.5f}, {230, y}, {240, 110}, popup::Confirm);
    auto* button = face->GetGameObject().AddComponent<engine::Button>();
    button->TargetGraphic(face);
    engine::Image* on = Panel(face->GetGameObject(), "On", {0.5f, 0.5f}, {0, 0}, {240, 110}, popup::Confirm);
    Label(on->GetGameObject(), "Label", I18n::Instance().Translate("ON"), 52, palette::White, {240, 110});
    engine::Image* off = Panel(face->GetGameObject(), "Offset", {0.5f, 0.5f}, {0, 0}, {240, 110}, kOffGrey);
    Label(off->GetGameObject(), "Label", I18n::Instance().Translate("OFF"), 52, palette::White, {240, 110});
    auto* toggle = face->GetGameObject().AddComponent<ToggleButton>();
    toggle->OnFace = &on->GetGameObject();
    toggle->Offset = &off->GetGameObject();
    toggle->SetStat(true);
    button->OnClick().AddListener([page, item] { page->Onclick(item); });
    return toggle;
}

engine::Button* ItemButton(engine::GameObject& panel, SettingPage* page, const std::string& name,
                           const std::string& text, const std::string& item, float y,
                           const glm::vec4& color) {
    engine::Button* button = kit::PlainButton(panel, name, text, {0, y}, {640, 130}, color);
    button->OnClick().AddListener([page, item] { page->Onclick(item); });
    return button;
}
} // namespace

engine::GameObject* BuildSettingPopup(engine::Transform* parent) {
    using namespace kit;
    PopupParts parts = PopupFrame(parent, "SETTING_PAGE", PopupWidget::SETTING_PAGE, {900, 1120}, "Settings");
    engine::GameObject& panel = parts.border->GetGameObject();
    auto* page = panel.AddComponent<SettingPage>();
    page->soundToggle = ToggleRow(panel, page, "Sound", "Sound", "sound", 260);
    page->vibrationToggle = ToggleRow(panel, page, "Vibration", "Vibration", "vibration", 110);
    engine::Button* restore =
        ItemButton(panel, page, "Restore", "Restore purchases", "restore", -60, popup::Neutral);
    auto* restoreState = restore->GetGameObject().AddComponent<ButtonStateManager>();
    engine::Text* loading = Label(restore->GetGameObject(), "Loading",
                                  I18n::Instance().Translate("Loading..."), 52, palette::White, {640, 130});
    restoreState->normal = &restore->GetGameObject().GetTransform().Find("Label")->GetGameObject();
    restoreState->loading = &loading->GetGameObject();
    loading->GetGameObject().SetActive(false);
    page->ButtonState = restore;
    engine::Button* contact =
        ItemButton(panel, page, "Contact", "Contact us", "contactus", -220, popup::Neutral);
    engine::RectTransform::Of(contact->GetGameObject()).SizeDelta({310, 130});
    Place(contact, {-165, -220});
    engine::Button* review = ItemButton(panel, page, "Review", "Rate us", "review", -220, popup::Confirm);
    engine::RectTransform::Of(review->GetGameObject()).SizeDelta({310, 130});
    Place(review, {165, -220});
    ItemButton(panel, page, "MoreGames", "More games", "crosspromo", -380, popup::Neutral);
    page->version = Label(panel, "Version", "", 40, popup::Ink, {600, 70});
    Place(page->version.Get(), {0, -490});
    engine::Button* close = CloseCross(parts);
    close->OnClick().AddListener([page] { page->Onclick("close"); });
    return parts.root;
}

} // namespace game
