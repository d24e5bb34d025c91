/*
 * Builds three popups as trees of UI objects: the sale of a prop, the choice of boosters before a
 * level, and the explanation of the UFO. Each builder asks PopupFrame for a frame, hangs its
 * content under the frame's border and returns the root. The first two also add a component that
 * runs the popup and hand it the objects it has to change later. Clicks reach that component
 * through an engine::Ref that is tested first, or go to the frame through its button fields. The
 * booster popup is wired while switched off, so the order of its steps matters.
 */
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/props/Boosters.h"
#include "game/props/BoostersSelect.h"
#include "game/props/PropExchange.h"
#include "game/props/UFORush.h"
#include "game/scenes/PopupTemplates.h"
#include "game/scenes/PropsKit.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/ui/PopupKit.h"

#include <string>

namespace game {

namespace {

constexpr glm::vec4 kLockGrey{0.30f, 0.32f, 0.38f, 1};

// The picture of one item on sale: a coloured disc with its name.
engine::GameObject* SalePicture(engine::GameObject& border, const std::string& name,
                                const std::string& caption, const glm::vec4& color) {
    // The pictures of one popup share this spot, so they would cover each other if more than one
    // were shown.
    engine::Image* disc =
        kit::Panel(border, name, {0.5f, 0.5f}, {0, 170}, {260, 260}, color, engine::UiShape::Circle);
    kit::Label(disc->GetGameObject(), "Label", caption, 52, kit::palette::White, {240, 100});
    engine::Image* bundle = kit::Panel(disc->GetGameObject(), "Bundle", {0.5f, 0.5f}, {100, -100}, {100, 100},
                                       kit::popup::Cancel, engine::UiShape::Circle);
    kit::Label(bundle->GetGameObject(), "Label", "x3", 44, kit::palette::White, {100, 100});
    // Each picture starts hidden; PropExchange holds them in separate fields, one for each item it
    // can sell. Because the disc is the parent of the caption and the "x3" badge, switching it on
    // or off takes them along.
    disc->GetGameObject().SetActive(false);
    return &disc->GetGameObject();
}

} // namespace

engine::GameObject* BuildPropExchangePopup(engine::Transform* parent) {
    using namespace kit;
    PopupParts parts = PopupFrame(parent, "PROP_EXCHANGE", PopupWidget::PROP_EXCHANGE, {860, 1000}, "Hint");
    engine::GameObject& border = parts.border->GetGameObject();
    auto* exchange = border.AddComponent<PropExchange>();
    exchange->Title = parts.title;
    exchange->hint = SalePicture(border, "hint", "Hint", popup::Neutral);
    exchange->shuffle = SalePicture(border, "shuffle", "Whisk", popup::Coins);
    exchange->Magnet = SalePicture(border, "Magnet", "Magnet", popup::Cancel);
    exchange->ExtraTime = SalePicture(border, "ExtraTime", "Clock", popup::Advert);
    exchange->Freeze = SalePicture(border, "Freeze", "Freeze", popup::Confirm);
    // Starts empty and wraps within 720 units; PropExchange gets the pointer for the description
    // of the item.
    engine::Text* information = Label(border, "Information", "", 46, popup::Ink, {720, 150});
    information->Wrap(true);
    Place(information, {0, -60});
    exchange->Information = information;

    engine::Button* buy = PlainButton(border, "Exchange", "Buy", {0, -300}, {520, 150}, popup::Confirm);
    engine::GameObject& face = buy->GetGameObject();
    // Moves the caption left to make room for the coin and the price. The lookup relies on
    // PlainButton naming its caption "Label", and its result is used directly, so that name must
    // stay the same in both places.
    Place(face.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>(), {-130, 0});
    Panel(face, "Coin", {0.5f, 0.5f}, {30, 0}, {80, 80}, palette::Gold, engine::UiShape::Circle)
        ->RaycastTarget(false);
    exchange->price = Label(face, "price", "90", 64, palette::White, {180, 120});
    Place(exchange->price.Get(), {150, 0});
    engine::Ref<PropExchange> self(exchange);
    buy->OnClick().AddListener([self] {
        if (self)
            self->Exchange();
    });
    // The cross goes to PropExchange::OnClick and not to the frame's ClosedButton, as it does in
    // the other two popups.
    CloseCross(parts)->OnClick().AddListener([self] {
        if (self)
            self->OnClick();
    });
    return parts.root;
}

engine::GameObject* BuildBoostersSelectPopup(engine::Transform* parent) {
    using namespace kit;
    PopupParts parts =
        PopupFrame(parent, "BOOSTERS_SELECT", PopupWidget::BOOSTERS_SELECT, {900, 1240}, "LEVEL {0}");
    engine::GameObject& border = parts.border->GetGameObject();
    border.SetActive(false); // the content wakes wired
    auto* select = border.AddComponent<BoostersSelect>();
    select->title = parts.title;
    BodyText(border, "Choose", "Choose boosters", {0, 410}, {760, 80}, 48);

    engine::GameObject* row = engine::GameObject::Create("Boosters", &border.GetTransform());
    // The row stays off until Boosters has both faces and the clicks are connected. It is switched
    // on while the border is still off, so it appears only together with the rest.
    row->SetActive(false);
    auto& rowRect = engine::RectTransform::Of(*row);
    rowRect.SizeDelta({760, 220});
    rowRect.AnchoredPosition({0, 250});
    auto* boosters = row->AddComponent<Boosters>();
    boosters->Magnet = PropFace(*row, "Magnet", "Magnet", PropItem::Item::Magnet, unlock::Magnet,
                                {0.5f, 0.5f}, {-180, 0}, {280, 190}, popup::Cancel);
    boosters->ExtraTime = PropFace(*row, "ExtraTime", "Clock", PropItem::Item::ExtraTime, unlock::ExtraTime,
                                   {0.5f, 0.5f}, {180, 0}, {280, 190}, popup::Advert);
    engine::Ref<Boosters> owner(boosters);
    // These strings must equal the names given to PropFace above, since Find looks the faces up by
    // them, and OnSelect receives the same string. The listener copies only a pointer, which stays
    // valid because string literals live as long as the program; the buffer of a temporary string
    // would not.
    for (const char* type : {"Magnet", "ExtraTime"}) {
        engine::Transform* face = row->GetTransform().Find(type);
        face->GetGameObject().GetComponent<engine::Button>()->OnClick().AddListener([owner, type] {
            if (owner)
                owner->OnSelect(type);
        });
    }
    row->SetActive(true);

    // The UFO panel: four markers over a gauge, and its lock below the UFO level.
    engine::Image* ufo = Panel(border, "UFOPanel", {0.5f, 0.5f}, {0, -40}, {760, 260}, popup::Ink);
    // The UFO panel and the lock have the same place and size. This one starts hidden and the lock
    // starts visible; BoostersSelect gets both.
    ufo->GetGameObject().SetActive(false);
    Place(Label(ufo->GetGameObject(), "Title", I18n::Instance().Translate("UFO rush"), 48, palette::White,
                {500, 70}),
          {0, 85});
    engine::Image* track = Panel(ufo->GetGameObject(), "Track", {0.5f, 0.5f}, {0, -10}, {620, 36}, kLockGrey);
    // Added before the markers are made, because the loop reads stuckPoints from this component.
    auto* rush = ufo->GetGameObject().AddComponent<UFORush>();
    // Same size as the track it lies on, so the grey shows wherever the horizontal fill leaves the
    // gauge empty.
    engine::Image* gauge = Panel(track->GetGameObject(), "Process", {0.5f, 0.5f}, {0, 0}, {620, 36},
                                 palette::Gold, engine::UiShape::Rect);
    gauge->Fill(engine::FillMethod::Horizontal);
    rush->proccess = gauge;
    for (int step = 0; step <= UFORush::kMaxStep; ++step) {
        // stuckPoints holds fractions of the gauge's width. The track is 620 wide and centred, so
        // 0 gives x = -310, 0.5 gives 0 and 1 gives 310. The markers are children of the panel and
        // not of the track, hence the repeated y of -10; a change to the track's width or height
        // must be repeated here.
        engine::Image* marker = Panel(ufo->GetGameObject(), "Step" + std::to_string(step), {0.5f, 0.5f},
                                      {-310.0f + 620.0f * rush->stuckPoints[static_cast<size_t>(step)], -10},
                                      {90, 90}, popup::Cancel, engine::UiShape::Circle);
        // Shows the number of strikes: 0, 2, 4, 8 for steps 0 to 3. Step 0 needs its own case
        // because 1 << 0 is 1.
        Label(marker->GetGameObject(), "Label", std::to_string(step == 0 ? 0 : 1 << step), 40, palette::White,
              {90, 90});
        // Added in rising order, so the index in ufoIcoins is the step.
        rush->ufoIcoins.push_back(marker);
    }
    Place(Label(ufo->GetGameObject(), "Strikes", I18n::Instance().Translate("Lightning at the start"), 34,
                palette::White, {600, 60}),
          {0, -90});
    engine::Ref<BoostersSelect> content(select);
    engine::Image* infoFace = Panel(ufo->GetGameObject(), "Info", {0.5f, 0.5f}, {320, 85}, {80, 80},
                                    popup::Neutral, engine::UiShape::Circle);
    Label(infoFace->GetGameObject(), "Label", "i", 52, palette::White, {80, 80});
    auto* info = infoFace->GetGameObject().AddComponent<engine::Button>();
    info->TargetGraphic(infoFace);
    info->OnClick().AddListener([content] {
        if (content)
            content->Info();
    });
    select->UFOPanel = &ufo->GetGameObject();

    engine::Image* lock = Panel(border, "Lock", {0.5f, 0.5f}, {0, -40}, {760, 260}, kLockGrey);
    BodyText(lock->GetGameObject(), "Text", "UFO rush opens at level 20", {0, 0}, {700, 130}, 46)
        ->Color(palette::White);
    select->Lock = &lock->GetGameObject();

    PlainButton(border, "Play", "Play", {0, -380}, {480, 160}, popup::Confirm)
        ->OnClick()
        .AddListener([content] {
            if (content)
                content->Play();
        });
    engine::Button* close = CloseCross(parts);
    parts.frame->ClosedButton = close;
    // The cross starts hidden. The frame handles its click, while BoostersSelect holds the object
    // and can bring it into view.
    select->Close = &close->GetGameObject();
    close->GetGameObject().SetActive(false);
    // Must stay last: by now the fields of BoostersSelect, Boosters and UFORush are filled and the
    // buttons have their listeners.
    border.SetActive(true);
    return parts.root;
}

engine::GameObject* BuildUfoInformationPopup(engine::Transform* parent) {
    using namespace kit;
    PopupParts parts =
        PopupFrame(parent, "UFO_INFORMATION", PopupWidget::UFO_INFORMATION, {860, 900}, "UFO rush");
    engine::GameObject& border = parts.border->GetGameObject();
    // The level and the strike counts are written into the text. Level 20 also stands in the
    // lock's text of the booster popup, and 2, 4 and 8 match its marker labels, so change them
    // together.
    BodyText(border, "Info",
             "From level 20, every level you win charges the UFO. At the start of the next level it strikes "
             "2, 4 or 8 items with lightning.",
             {0, 120}, {780, 360}, 44);
    BodyText(border, "Reset", "Leaving or restarting a level from the pause menu empties the UFO.", {0, -140},
             {720, 170}, 40);
    // This popup has no component of its own; both ways out are left to the frame.
    parts.frame->ClosedButton = CloseCross(parts);
    parts.frame->CheckedButton = PlainButton(border, "OK", "OK", {0, -330}, {420, 140}, popup::Confirm);
    return parts.root;
}

} // namespace game
