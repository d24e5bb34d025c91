/*
 * Builds the settings popup: rows of switches and buttons on the frame's border, and a second page
 * for the accessibility options. Each control made here reports its tap to SettingPage::Onclick
 * with a short item string, so that string is the whole contract between a control and the page.
 * The helpers make and bind one control at a time; BuildSettingPopup places them and stores in the
 * page the ones it has to reach later. A new control needs an item string that Onclick knows.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/AccessOptions.h"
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
                        const std::string& text, const std::string& item, float y, const char* onText = "ON",
                        const char* offText = "OFF", int fontSize = 60) {
    using namespace kit;
    // The label box is 420 wide and centred on -170, so it runs from -380 to 40, clear of the
    // switch, whose left edge is at 230 - 120 = 110.
    Place(Label(panel, name + "Label", I18n::Instance().Translate(text), fontSize, popup::Ink, {420, 120},
                engine::TextAnchor::MiddleLeft),
          {-170, y});
    engine::Image* face = Panel(panel, name, {0.5f, 0.5f}, {230, y}, {240, 110}, popup::Confirm);
    auto* button = face->GetGameObject().AddComponent<engine::Button>();
    button->TargetGraphic(face);
    // The On and Offset faces have the size and place of the button itself and lie on top of each
    // other, so the active one covers the button's own colour.
    engine::Image* on = Panel(face->GetGameObject(), "On", {0.5f, 0.5f}, {0, 0}, {240, 110}, popup::Confirm);
    Label(on->GetGameObject(), "Label", I18n::Instance().Translate(onText), 52, palette::White, {240, 110});
    engine::Image* off = Panel(face->GetGameObject(), "Offset", {0.5f, 0.5f}, {0, 0}, {240, 110}, kOffGrey);
    Label(off->GetGameObject(), "Label", I18n::Instance().Translate(offText), 52, palette::White, {240, 110});
    auto* toggle = face->GetGameObject().AddComponent<ToggleButton>();
    toggle->OnFace = &on->GetGameObject();
    toggle->Offset = &off->GetGameObject();
    // The state is set after both faces are assigned, so that it has something to act on.
    toggle->SetStat(true);
    // The listener keeps its own copy of item but a bare pointer to page, so the page has to live
    // as long as the button. Here it does, as the button sits below the panel that carries the
    // page.
    button->OnClick().AddListener([page, item] { page->Onclick(item); });
    return toggle;
}

engine::Button* ItemButton(engine::GameObject& panel, SettingPage* page, const std::string& name,
                           const std::string& text, const std::string& item, float y,
                           const glm::vec4& color) {
    // The button is always centred and 640 wide; a caller that wants another shape resizes and
    // moves it afterwards.
    engine::Button* button = kit::PlainButton(panel, name, text, {0, y}, {640, 130}, color);
    button->OnClick().AddListener([page, item] { page->Onclick(item); });
    return button;
}
// The accessibility switches, on a page of their own that covers the main one.
void BuildAccessPage(engine::GameObject& panel, SettingPage* page, glm::vec2 size) {
    using namespace kit;
    engine::Image* sheet = Panel(panel, "Access", {0.5f, 0.5f}, {0, 0}, size, popup::Border);
    // As a raycast target the sheet stops taps from reaching the main page's buttons beneath it.
    sheet->RaycastTarget(true);
    engine::GameObject& access = sheet->GetGameObject();
    Place(Label(access, "Title", I18n::Instance().Translate("Accessibility"), 76, popup::Title,
                {size.x - 200, 120}),
          {0, size.y / 2 - 100});
    struct Row {
        AccessOption option;
        const char* name;
        const char* text;
        const char* on;
        const char* off;
    };
    // The order here is the order on screen and also the order of accessToggles. Each name must be
    // unique on the page, since the row's label is found again by it.
    const Row rows[] = {{AccessOption::ShapeCues, "ShapeCues", "Shape cues", "ON", "OFF"},
                        {AccessOption::Highlight, "Highlight", "Highlight wanted items", "ON", "OFF"},
                        {AccessOption::LeftHanded, "LeftHanded", "Left-handed layout", "ON", "OFF"},
                        {AccessOption::ReducedMotion, "ReducedMotion", "Reduced motion", "ON", "OFF"},
                        {AccessOption::LowPower, "LowPower", "Low power", "ON", "OFF"},
                        {AccessOption::LargeText, "TextSize", "Text size", "Large", "Normal"}};
    // Rows step down by 135: 350, 215, 80, -55, -190, -325. The loop leaves y at -460, which puts
    // the Back button at -500. Another row pushes it down by 135 more, past the sheet's lower edge
    // at -630.
    float y = 350;
    for (const Row& row : rows) {
        // The prefix lets these taps share Onclick with the main page's items and still be told
        // apart from them.
        page->accessToggles.emplace_back(ToggleRow(access, page, row.name, row.text,
                                                   "access:" + std::string(AccessOptions::Name(row.option)),
                                                   y, row.on, row.off, 46));
        // Longer names than the main page's: a wider box, two lines if need be.
        engine::GameObject& label =
            access.GetTransform().Find(std::string(row.name) + "Label")->GetGameObject();
        // The wider box runs from -400 to 100, which leaves 10 units before the switch.
        engine::RectTransform::Of(label).SizeDelta({500, 130});
        Place(&engine::RectTransform::Of(label), {-150, y});
        y -= 135;
    }
    engine::Button* back = ItemButton(access, page, "Back", "Back", "accessBack", y - 40, popup::Neutral);
    engine::RectTransform::Of(back->GetGameObject()).SizeDelta({400, 120});
    page->accessPage = &access;
    access.SetActive(false);
}
} // namespace

engine::GameObject* BuildSettingPopup(engine::Transform* parent) {
    using namespace kit;
    PopupParts parts = PopupFrame(parent, "SETTING_PAGE", PopupWidget::SETTING_PAGE, {900, 1260}, "Settings");
    engine::GameObject& panel = parts.border->GetGameObject();
    auto* page = panel.AddComponent<SettingPage>();
    page->soundToggle = ToggleRow(panel, page, "Sound", "Sound", "sound", 330);
    page->vibrationToggle = ToggleRow(panel, page, "Vibration", "Vibration", "vibration", 180);
    engine::Button* restore =
        ItemButton(panel, page, "Restore", "Restore purchases", "restore", 10, popup::Neutral);
    auto* restoreState = restore->GetGameObject().AddComponent<ButtonStateManager>();
    engine::Text* loading = Label(restore->GetGameObject(), "Loading",
                                  I18n::Instance().Translate("Loading..."), 52, palette::White, {640, 130});
    // The text child must keep the name Label, because the result of Find is used without a check.
    // Both texts fill the same box, so the loading one starts hidden.
    restoreState->normal = &restore->GetGameObject().GetTransform().Find("Label")->GetGameObject();
    restoreState->loading = &loading->GetGameObject();
    loading->GetGameObject().SetActive(false);
    page->ButtonState = restore;
    engine::Button* contact =
        ItemButton(panel, page, "Contact", "Contact us", "contactus", -150, popup::Neutral);
    // Contact and Review are first made at full width in the same spot. At 330 wide, centred on
    // -170 and 170, they cover -335 to -5 and 5 to 335.
    engine::RectTransform::Of(contact->GetGameObject()).SizeDelta({330, 130});
    Place(contact, {-170, -150});
    engine::Button* review = ItemButton(panel, page, "Review", "Rate us", "review", -150, popup::Confirm);
    engine::RectTransform::Of(review->GetGameObject()).SizeDelta({330, 130});
    Place(review, {170, -150});
    // Half-width buttons: a size that large text still fits in.
    for (engine::Button* half : {contact, review}) {
        auto& label = half->GetGameObject().GetTransform().Find("Label")->GetGameObject();
        label.GetComponent<engine::Text>()->FontSize(44);
        engine::RectTransform::Of(label).SizeDelta({330, 130});
    }
    ItemButton(panel, page, "MoreGames", "More games", "crosspromo", -310, popup::Neutral);
    ItemButton(panel, page, "Accessibility", "Accessibility", "access", -470, popup::Neutral);
    page->version = Label(panel, "Version", "", 40, popup::Ink, {600, 70});
    Place(page->version.Get(), {0, -580});
    // This is a snapshot of the main page's children. It is taken before the accessibility page
    // and the close cross are made, so that neither gets in; a new main page item has to be
    // created above this loop.
    for (engine::Transform* child : panel.GetTransform().Children())
        if (child->GetGameObject().Name() != "Title")
            page->mainItems.emplace_back(&child->GetGameObject());
    // The size repeats the frame's; change both together, or the sheet no longer matches the
    // border it covers.
    BuildAccessPage(panel, page, {900, 1260});
    engine::Button* close = CloseCross(parts);
    // Closing goes through the page like the other items, not through the frame's ClosedButton.
    close->OnClick().AddListener([page] { page->Onclick("close"); });
    return parts.root;
}

} // namespace game
