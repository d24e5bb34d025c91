/*
 * Builds the prop buttons, the bar that holds them in the level, and the tutorial's canvas.
 * PropFace stacks one visual per state on a button and hands them to PropItem; BuildPropsBar makes
 * three such faces and routes their taps to PropsManager; BuildTutorial prepares hidden panels and
 * pointers for Tutorial to show. The builders share one order: switch the object off, add the
 * component, fill its fields, then switch it on, so that no component wakes half wired.
 */
#include "game/scenes/PropsKit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/MatchPanel.h"
#include "game/props/PropsManager.h"
#include "game/props/Tutorial.h"
#include "game/services/I18n.h"
#include "game/services/PopupMananger.h"
#include "game/ui/PopupKit.h"
#include "game/ui/SceneKit.h"

namespace game {

namespace {
constexpr glm::vec4 kLockedGrey{0.30f, 0.32f, 0.38f, 1};
constexpr glm::vec4 kDisabledGrey{0.38f, 0.42f, 0.50f, 1};
// A prop face that is to show above the tutorial has to sort higher than this on its own canvas.
constexpr int kTutorialSortingOrder = 20;

// A visual covering the whole face, hidden until its state comes.
engine::Image* Visual(engine::GameObject& face, const std::string& name, glm::vec2 size,
                      const glm::vec4& color) {
    engine::Image* visual = kit::Panel(face, name, {0.5f, 0.5f}, {0, 0}, size, color);
    // The visual is decoration: taps are meant for the face beneath it, which is the button's
    // target.
    visual->RaycastTarget(false);
    visual->GetGameObject().SetActive(false);
    return visual;
}

engine::Text* VisualText(engine::Image* visual, const std::string& text, int fontSize, glm::vec2 size,
                         glm::vec2 position = {0, 0}) {
    // The text is always named Label. Where a visual gets a second one, the caller renames it, so
    // that each visual has just one child of that name.
    engine::Text* label =
        kit::Label(visual->GetGameObject(), "Label", text, fontSize, kit::palette::White, size);
    kit::Place(label, position);
    return label;
}

// A round count badge at the face's top right corner.
engine::Text* Badge(engine::GameObject& visual, glm::vec2 size, const std::string& text,
                    const glm::vec4& color) {
    // For a 210 x 112 face the centre is at (87, 46). With a radius of 36 the badge sticks out 18
    // past the right edge and 26 above the top.
    engine::Image* badge = kit::Panel(visual, "Badge", {0.5f, 0.5f}, {size.x / 2 - 18, size.y / 2 - 10},
                                      {72, 72}, color, engine::UiShape::Circle);
    badge->RaycastTarget(false);
    return kit::Label(badge->GetGameObject(), "Amount", text, 40, kit::palette::White, {72, 72});
}
} // namespace

PropItem* PropFace(engine::GameObject& parent, const std::string& name, const std::string& caption,
                   PropItem::Item type, int unlockStage, glm::vec2 anchor, glm::vec2 position, glm::vec2 size,
                   const glm::vec4& color) {
    I18n& i18n = I18n::Instance();
    // The face itself is almost transparent. It is there as the button's graphic, while the
    // visuals stacked on it give the look of each state.
    engine::Image* face = kit::Panel(parent, name, anchor, position, size, {1, 1, 1, 0.01f});
    engine::GameObject& object = face->GetGameObject();
    object.SetActive(false); // wakes wired
    auto* button = object.AddComponent<engine::Button>();
    button->TargetGraphic(face);
    object.AddComponent<engine::Canvas>(); // its own canvas: drawn above the tutorial while free

    auto* item = object.AddComponent<PropItem>();
    item->PropType = type;
    item->UnlockStage = unlockStage;
    const std::string label = i18n.Translate(caption);
    // The text box leaves 10 units free on each side and is half the face's height; the offsets
    // below shift it to make room for a second line.
    const glm::vec2 text{size.x - 20, size.y * 0.5f};

    engine::Image* normal = Visual(object, "Normal", size, color);
    VisualText(normal, label, 44, text, {0, -6});
    // Only this visual's badge shows a changing count, so its text is the one kept in Amount.
    item->Amount = Badge(normal->GetGameObject(), size, "0", kit::popup::Cancel);
    item->Normal = &normal->GetGameObject();

    engine::Image* free = Visual(object, "Free", size, kit::popup::Advert);
    VisualText(free, label, 40, text, {0, 16});
    VisualText(free, i18n.Translate("FREE"), 36, text, {0, -30})->GetGameObject().Name("Free");
    item->Free = &free->GetGameObject();

    engine::Image* locked = Visual(object, "Locked", size, kLockedGrey);
    // The main line stays empty because its text is filled in through UnLockText; the prop's name
    // goes on the smaller line below.
    item->UnLockText = VisualText(locked, "", 40, text, {0, 14});
    VisualText(locked, label, 32, text, {0, -30})->GetGameObject().Name("Caption");
    item->Locked = &locked->GetGameObject();

    // It has the same colour and caption as Normal, and a plus in place of the count sets it
    // apart.
    engine::Image* short_ = Visual(object, "Insufficient", size, color);
    VisualText(short_, label, 44, text, {0, -6});
    Badge(short_->GetGameObject(), size, "+", kit::popup::Confirm);
    item->Insufficient = &short_->GetGameObject();

    engine::Image* checked = Visual(object, "Checked", size, kit::popup::Confirm);
    VisualText(checked, label, 40, text, {0, 16});
    VisualText(checked, i18n.Translate("ON"), 36, text, {0, -30})->GetGameObject().Name("On");
    item->Checked = &checked->GetGameObject();

    engine::Image* disabled = Visual(object, "Disable", size, kDisabledGrey);
    engine::Text* count = kit::Label(disabled->GetGameObject(), "Amount", "0", 40, kit::palette::White, text);
    kit::Place(count, {0, -30});
    VisualText(disabled, label, 36, text, {0, 16});
    item->Disable = &disabled->GetGameObject();
    object.SetActive(true);
    return item;
}

PropsManager* BuildPropsBar(engine::GameObject& canvas, MatchPanel* match, PopupMananger* popups,
                            float barTop, bool mirrored) {
    engine::GameObject* bar = engine::GameObject::Create("PropsBar", &canvas.GetTransform());
    bar->Layer(engine::Layers::UI);
    auto& rect = engine::RectTransform::Of(*bar);
    // Anchored to both bottom corners with a width delta of 0, the bar is as wide as the canvas;
    // with the pivot on its lower edge it rises barTop units from the bottom.
    rect.Anchors({0, 0}, {1, 0});
    rect.Pivot({0.5f, 0});
    rect.SizeDelta({0, barTop});
    rect.AnchoredPosition({0, 0});
    bar->SetActive(false);
    auto* manager = bar->AddComponent<PropsManager>();
    manager->matchPanel = match;
    manager->popupMananger = popups;
    // Above the advert strip at the bottom of the bar.
    const glm::vec2 size{210, 112};
    // A face is 112 high, so its top edge ends 6 units below the top of the bar.
    const float y = barTop - 62;
    // Mirroring measures from the other side of a 1080 wide layout: 400, 640 and 880 become 680,
    // 440 and 200. The order of the props is reversed as well, and the free space moves from the
    // left to the right.
    auto x = [mirrored](float fromLeft) { return mirrored ? 1080 - fromLeft : fromLeft; };
    manager->hintProp = PropFace(*bar, "Hint", "Hint", PropItem::Item::Hint, unlock::Hint, {0, 0},
                                 {x(400), y}, size, kit::popup::Neutral);
    // The object is called Shuffle, but the player reads the translation of "Whisk".
    manager->ShuffleProp = PropFace(*bar, "Shuffle", "Whisk", PropItem::Item::Shuffle, unlock::Shuffle,
                                    {0, 0}, {x(640), y}, size, kit::popup::Coins);
    manager->FreezeProp = PropFace(*bar, "Freeze", "Freeze", PropItem::Item::FreezeTime, unlock::Freeze,
                                   {0, 0}, {x(880), y}, size, kit::popup::Confirm);
    engine::Ref<PropsManager> self(manager);
    // One helper serves all three faces by taking the manager's method as a pointer. The listener
    // holds a Ref and checks it on each tap, so a tap does nothing once the manager is gone.
    auto bind = [self](PropItem* face, void (PropsManager::*click)()) {
        face->GetGameObject().GetComponent<engine::Button>()->OnClick().AddListener([self, click] {
            if (PropsManager* props = self.Get())
                (props->*click)();
        });
    };
    bind(manager->hintProp.Get(), &PropsManager::HintClick);
    bind(manager->ShuffleProp.Get(), &PropsManager::ShuffleClick);
    bind(manager->FreezeProp.Get(), &PropsManager::FreezeClick);
    bar->SetActive(true);
    return manager;
}

Tutorial* BuildTutorial(engine::Transform* collectTarget) {
    using namespace kit;
    engine::Canvas* canvas = RootCanvas("TutorialCanvas", kTutorialSortingOrder);
    engine::GameObject& root = canvas->GetGameObject();
    root.SetActive(false);
    auto* tutorial = root.AddComponent<Tutorial>();
    tutorial->CollectTarget = collectTarget;
    const glm::vec4 panelColor{0.10f, 0.12f, 0.24f, 0.94f};

    // A screen-wide layer whose children sit on the screen's centre.
    auto layer = [&root](const std::string& name) {
        engine::GameObject* object = engine::GameObject::Create(name, &root.GetTransform());
        object->Layer(engine::Layers::UI);
        auto& rect = engine::RectTransform::Of(*object);
        rect.Anchors({0, 0}, {1, 1});
        rect.SizeDelta({0, 0});
        object->SetActive(false);
        return object;
    };
    // The text is inset by 20 at the sides and 10 above and below, so a 620 x 200 panel has 580 x
    // 180 for it. The panel is no raycast target, so it does not block touches on what lies under
    // it.
    auto box = [&](engine::GameObject& parent, const std::string& name, glm::vec2 size) {
        engine::Image* panel = Panel(parent, name, {0.5f, 0.5f}, {0, 0}, size, panelColor);
        panel->RaycastTarget(false);
        engine::Text* text =
            Label(panel->GetGameObject(), "Text", "", 46, palette::White, size - glm::vec2(40, 20));
        text->Wrap(true);
        return panel;
    };

    engine::Image* goal = box(root, "GoalPanel", {620, 200});
    goal->GetGameObject().SetActive(false);
    tutorial->GoalPanel = &goal->GetGameObject();

    engine::GameObject* props = layer("PropPanel");
    // This box stays active itself, as its layer is already hidden; the goal and item panels sit
    // directly on the root and have to be hidden one by one.
    box(*props, "PropTips", {620, 200});
    tutorial->PropPanel = props;

    engine::GameObject* boosters = layer("BoosterPanel");
    engine::Image* tips = Panel(*boosters, "Tips", {0.5f, 0.5f}, {0, 0}, {760, 300}, panelColor);
    tips->RaycastTarget(false);
    engine::Text* info = Label(tips->GetGameObject(), "Info", "", 44, palette::White, {700, 150});
    info->Wrap(true);
    // Info covers y from -15 to 135 and the button from -135 to -25, which leaves 10 units between
    // them.
    Place(info, {0, 60});
    PlainButton(tips->GetGameObject(), "Continue", "Continue", {0, -80}, {360, 110}, popup::Confirm);
    tutorial->BoosterPanel = boosters;

    engine::Image* item = box(root, "ItemPanel", {700, 200});
    item->GetGameObject().SetActive(false);
    tutorial->ItemPanel = &item->GetGameObject();

    // A ring on the board under the demonstrated item.
    engine::GameObject* blocker = engine::GameObject::Create("ClearBlocker");
    blocker->GetTransform().LocalScale({1.6f, 0.02f, 1.6f});
    blocker->AddComponent<engine::MeshRenderer>(
        "cylinder", glm::vec4(palette::Gold.r, palette::Gold.g, palette::Gold.b, 0.5f));
    blocker->SetActive(false);
    tutorial->ClearBlocker = blocker;

    engine::Image* hand = Panel(root, "Hand", {0.5f, 0.5f}, {0, 0}, {110, 150}, {1, 0.86f, 0.70f, 1});
    hand->RaycastTarget(false);
    // With the pivot at the top centre, the hand's position is the point it shows, and the picture
    // hangs 150 units below it.
    engine::RectTransform::Of(hand->GetGameObject()).Pivot({0.5f, 1}); // the fingertip
    Label(hand->GetGameObject(), "Finger", "\xE2\x98\x9D", 90, popup::Ink, {110, 150});
    hand->GetGameObject().SetActive(false);
    tutorial->hand = hand;

    engine::Image* arrow = Panel(root, "Arrow", {0.5f, 0.5f}, {0, 0}, {120, 140}, palette::Gold);
    arrow->RaycastTarget(false);
    Label(arrow->GetGameObject(), "Down", "\xE2\x96\xBC", 90, popup::Ink, {120, 140});
    arrow->GetGameObject().SetActive(false);
    tutorial->Arraw = arrow;

    // The root goes on last, when Tutorial has its references. Nothing shows yet, because each
    // panel, the hand, the arrow and the ring were switched off on their own.
    root.SetActive(true);
    return tutorial;
}

} // namespace game
