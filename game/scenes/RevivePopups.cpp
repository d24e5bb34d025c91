// The popups of a level's end and of its pause: time-out, level failed, pause.
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/GamePause.h"
#include "game/play/LevelFailed.h"
#include "game/play/OneMoreChange.h"
#include "game/play/RetryPopup.h"
#include "game/play/SlidePage.h"
#include "game/play/TimeOutManager.h"
#include "game/scenes/PopupTemplates.h"
#include "game/services/AccessOptions.h"
#include "game/services/AudioManager.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/store/ButtonStateManager.h"
#include "game/ui/PopupKit.h"

#include <string>

namespace game {

namespace {

namespace popup = kit::popup;
namespace palette = kit::palette;

// The inner window of a popup, a shade darker than its border; ink and title colours keep their
// contrast on it.
constexpr glm::vec4 kWindow{0.93f, 0.88f, 0.78f, 1};
constexpr glm::vec4 kCrack{0.25f, 0.05f, 0.08f, 1};
// Distance between the two pages of the time-out popup. The pages are 760 wide and the window 820,
// so the second page's left edge lies at 840 - 380 = 460, past the window's right edge at 410.
// Moving their common parent by -840 brings it to the centre.
constexpr float kPageShift = 840;

// Needed for words passed to kit::Label. Texts for BodyText, PlainButton and PopupFrame are passed
// as they are, and MakeAdvertButton calls this itself.
std::string Tr(const std::string& text) {
    return I18n::Instance().Translate(text);
}

// Re-anchors an element at anchor (a fraction of its parent) with its centre at position from it.
void Pin(engine::Component* element, glm::vec2 anchor, glm::vec2 position) {
    engine::RectTransform& rect = engine::RectTransform::Of(element->GetGameObject());
    // With both anchors on one point the element keeps its own size when the parent is resized,
    // and only its position follows.
    rect.Anchors(anchor, anchor);
    rect.AnchoredPosition(position);
}

// An empty UI rectangle for grouping.
engine::GameObject* Group(engine::GameObject& parent, const std::string& name, glm::vec2 position,
                          glm::vec2 size) {
    engine::GameObject* object = engine::GameObject::Create(name, &parent.GetTransform());
    object->Layer(engine::Layers::UI);
    engine::RectTransform& rect = engine::RectTransform::Of(*object);
    rect.SizeDelta(size);
    rect.AnchoredPosition(position);
    return object;
}

engine::Image* Icon(engine::GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                    const glm::vec4& color, engine::UiShape shape) {
    engine::Image* icon = kit::Panel(parent, name, {0.5f, 0.5f}, position, size, color, shape);
    // Icons are decoration and often lie on a button, such as the coin on the retry button; they
    // must not catch the click meant for it.
    icon->RaycastTarget(false);
    return icon;
}

engine::Image* CoinIcon(engine::GameObject& parent, glm::vec2 position, float size) {
    engine::Image* coin =
        Icon(parent, "Coin", position, {size, size}, palette::Gold, engine::UiShape::Circle);
    Icon(coin->GetGameObject(), "Rim", {0, 0}, {size * 0.9f, size * 0.9f}, popup::Coins,
         engine::UiShape::Ring)
        ->RingThickness(0.12f);
    return coin;
}

// A heart split by a jagged crack: the life that is lost.
engine::Image* BrokenHeart(engine::GameObject& parent, glm::vec2 position, float size) {
    engine::Image* heart =
        Icon(parent, "Heart", position, {size, size}, palette::Heart, engine::UiShape::Heart);
    // Three pieces are centred at +0.25, 0 and -0.25 of the size. Each is 0.3 long, and tilted by
    // 25 degrees still spans about 0.27 in height, a little more than the 0.25 step, so the ends
    // meet. The alternating tilt makes the zigzag. For size 200 the pieces are 60 long and sit at
    // 50, 0 and -50.
    const float segment = size * 0.3f;
    const float tilts[] = {-25, 25, -25};
    for (int i = 0; i < 3; ++i) {
        // The pieces are children of the heart, so they follow when the level-failed popup
        // animates its scale.
        engine::Image* crack = Icon(heart->GetGameObject(), "Crack" + std::to_string(i),
                                    {0, size * (0.25f - 0.25f * static_cast<float>(i))},
                                    {size * 0.06f, segment}, kCrack, engine::UiShape::Rect);
        crack->GetTransform().LocalEulerAngles({0, 0, tilts[i]});
    }
    return heart;
}

// A button that starts a rewarded advert: its normal face and its loading face.
struct AdvertButton {
    engine::Button* button = nullptr;
    ButtonStateManager* state = nullptr;
    // Exposed so that a builder can add to the normal face; what is put here disappears with it
    // while the loading face shows.
    engine::GameObject* normal = nullptr;
};

// Puts two groups of the same size on one clickable face, the loading one hidden at first. The
// button sits on their parent, so it does not depend on which group is visible, and
// ButtonStateManager gets both groups to switch between.
AdvertButton MakeAdvertButton(engine::GameObject& parent, const std::string& name, const std::string& text,
                              glm::vec2 anchor, glm::vec2 position, glm::vec2 size, const glm::vec4& color) {
    AdvertButton made;
    engine::Image* face = kit::Panel(parent, name, anchor, position, size, color);
    made.button = face->GetGameObject().AddComponent<engine::Button>();
    made.button->TargetGraphic(face);
    made.normal = Group(face->GetGameObject(), "Normal", {0, 0}, size);
    engine::GameObject* loading = Group(face->GetGameObject(), "Loading", {0, 0}, size);
    // The text size follows the button's height: 150 gives 54.
    kit::Label(*made.normal, "Label", Tr(text), static_cast<int>(size.y * 0.36f), palette::White, size);
    kit::Label(*loading, "Label", Tr("Loading..."), static_cast<int>(size.y * 0.36f), palette::White, size);
    loading->SetActive(false);
    made.state = face->GetGameObject().AddComponent<ButtonStateManager>();
    made.state->normal = made.normal;
    made.state->loading = loading;
    return made;
}

// The "you will lose" display: the UFO-rush progress beside the stars of the level, and a life.
game::OneMoreChange* LossPanel(engine::GameObject& parent, glm::vec2 position) {
    // Used by both the time-out and the pause popup. It builds the parts first and then hands them
    // to OneMoreChange, which is returned so that the popup's own component can drive it.
    engine::GameObject* root = Group(parent, "OneMoreChange", position, {760, 420});
    auto* loss = root->AddComponent<game::OneMoreChange>();
    kit::Place(kit::Label(*root, "Heading", Tr("You will lose:"), 56, popup::Title, {720, 90}), {0, 160});

    engine::GameObject* stars = Group(*root, "Stars", {0, 30}, {260, 140});
    Icon(*stars, "Star", {-60, 0}, {120, 120}, palette::Gold, engine::UiShape::Star);
    engine::Text* quantity = kit::Label(*stars, "Quantity", "0", 72, popup::Ink, {140, 120});
    kit::Place(quantity, {70, 0});

    // Centred on the same spot as the stars, so only one of the two groups can be read at a time;
    // OneMoreChange holds them as separate objects.
    engine::GameObject* ufo = Group(*root, "UFO", {0, 30}, {260, 160});
    Icon(*ufo, "Dome", {0, 30}, {90, 70}, popup::Neutral, engine::UiShape::Circle);
    Icon(*ufo, "Saucer", {0, 0}, {200, 50}, popup::Neutral, engine::UiShape::RoundedRect);
    // One badge per step; the badge of step n carries n lights.
    for (int step = 0; step <= 3; ++step) {
        // The four badges lie on top of each other and enter Icoins in rising order, so the index
        // is the step.
        engine::Image* badge = Icon(*ufo, "Step" + std::to_string(step), {0, -55}, {150, 44}, popup::Ink,
                                    engine::UiShape::RoundedRect);
        // Centres the row of lights at a spacing of 44: one light stands at 0, two at -22 and 22,
        // three at -44, 0 and 44. Step 0 has none, as the loop does not run.
        for (int light = 0; light < step; ++light)
            Icon(badge->GetGameObject(), "Light" + std::to_string(light),
                 {(static_cast<float>(light) - (static_cast<float>(step) - 1) / 2) * 44, 0}, {30, 30},
                 palette::Gold, engine::UiShape::Circle);
        loss->Icoins.push_back(badge);
    }

    engine::GameObject* life = Group(*root, "Life", {0, -140}, {300, 130});
    BrokenHeart(*life, {-50, 0}, 110);
    kit::Place(kit::Label(*life, "Lost", "-1", 72, popup::Cancel, {120, 110}), {70, 0});

    loss->Quantity = quantity;
    loss->UFO = ufo;
    loss->Stars = stars;
    loss->Heart = life;
    return loss;
}

// The actions passed here capture raw pointers to a component or frame of the same popup, so those
// must live as long as the button can be clicked.
void OnClick(engine::Button* button, std::function<void()> action) {
    button->OnClick().AddListener(std::move(action));
}

// Called only by the listeners for resume and for the advert revive; the others pass the click
// straight to their component.
void PlayClick() {
    AudioManager::Instance()->PlayNewSound("Click");
}

} // namespace

engine::GameObject* BuildRetryPopup(engine::Transform* parent) {
    // The height comes from RetryPopup, so the popup is built in the same free layout whose
    // measures the window uses below.
    constexpr glm::vec2 kBorder{900, RetryPopup::kFreeBorderHeight};
    constexpr float kWindowTop = 190;
    kit::PopupParts parts =
        kit::PopupFrame(parent, "LEVEL_TIMEOUT", PopupWidget::LEVEL_TIMEOUT, kBorder, "Time's up!");
    engine::GameObject& border = parts.border->GetGameObject();
    // The border's height follows the layout, so everything hangs from its top or its bottom.
    Pin(parts.title, {0.5f, 1}, {0, -100});
    // Created at the frame's usual place and then pinned to the top right corner, so that it moves
    // with the border's top edge.
    engine::Button* close = kit::CloseCross(parts);
    Pin(close, {1, 1}, {-70, -70});

    // The zero size is only a start; the stretched anchors below determine the real one.
    engine::Image* window = kit::Panel(border, "Window", {0.5f, 0.5f}, {0, 0}, {0, 0}, kWindow);
    window->CornerRadius(36);
    engine::RectTransform& windowRect = window->Rect();
    windowRect.Anchors({0, 0}, {1, 1});
    const float windowHeight = kBorder.y - kWindowTop - RetryPopup::kFreeWindowBottom;
    // With anchors at opposite corners this is a difference from the border's size: 900 - 80 gives
    // a width of 820, and the height loses the space kept above and below.
    windowRect.SizeDelta({-80, -(kWindowTop + RetryPopup::kFreeWindowBottom)});
    // Shifts the window so that the gaps come out unequal as wanted. With a bottom gap of 500, for
    // example, the height shrinks by 690, or 345 at each end, and the shift of 155 upwards leaves
    // 190 above and 500 below.
    windowRect.AnchoredPosition({0, (RetryPopup::kFreeWindowBottom - kWindowTop) / 2});

    // Holds both pages, so one movement slides them together. Its height is fixed at the free
    // layout's value, whereas the window itself stretches with the border.
    engine::GameObject* content = Group(window->GetGameObject(), "Content", {0, 0}, {820, windowHeight});

    engine::GameObject* offer = Group(*content, "Offer", {0, 0}, {760, windowHeight});
    // Both pages get the window as their Viewport, since they are laid out wider than it can show
    // at once.
    offer->AddComponent<SlidePage>()->Viewport = &windowRect;
    engine::Image* clock =
        Icon(*offer, "Clock", {0, 80}, {280, 280}, popup::Neutral, engine::UiShape::Circle);
    kit::Label(clock->GetGameObject(), "Time", Tr("+60 s"), 84, palette::White, {260, 120});
    // The advert mark and the coin below share one corner of the clock. TimeOutManager gets both,
    // and its model decides between them.
    engine::Image* adsIcon = Icon(clock->GetGameObject(), "AdsIcon", {110, 110}, {100, 70}, popup::Advert,
                                  engine::UiShape::RoundedRect);
    kit::Label(adsIcon->GetGameObject(), "Label", Tr("AD"), 40, palette::White, {100, 70});
    engine::Image* coinIcon = CoinIcon(clock->GetGameObject(), {110, 110}, 90);
    kit::BodyText(*offer, "Message", "Out of time! Take 60 more seconds to finish the level.", {0, -170},
                  {720, 210}, 48);

    engine::GameObject* lossPage = Group(*content, "Loss", {kPageShift, 0}, {760, windowHeight});
    lossPage->AddComponent<SlidePage>()->Viewport = &windowRect;
    game::OneMoreChange* loss = LossPanel(*lossPage, {0, 40});
    kit::BodyText(*lossPage, "Hint", "Close again to give up.", {0, -230}, {700, 80}, 44);

    // Anchored to the border's bottom edge, as are the two buttons below it. It covers 370 to 520
    // above that edge and the lower pair 125 to 275, so the rows keep their distance when the
    // border's height changes.
    AdvertButton daily =
        MakeAdvertButton(border, "DailyFree", "Free +60 s", {0.5f, 0}, {0, 445}, {820, 150}, popup::Confirm);
    // Belongs to the normal face, so the count goes away while the button is loading.
    engine::Image* badge =
        Icon(*daily.normal, "Badge", {330, 0}, {100, 100}, palette::White, engine::UiShape::Circle);
    engine::Text* amount =
        kit::Label(badge->GetGameObject(), "DailyFreeAmount", "5", 52, popup::Confirm, {100, 100});
    kit::Place(daily.normal->GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>(),
               {-60, 0});

    engine::Button* coins = kit::PlainButton(border, "Coins", "Retry", {0, 0}, {400, 150}, popup::Coins);
    // PlainButton places by the centre, so the button is re-anchored here to stand level with the
    // advert button: it spans -420 to -20 and the other 20 to 420.
    Pin(coins, {0.5f, 0}, {-220, 200});
    engine::GameObject& coinsFace = coins->GetGameObject();
    kit::Place(coinsFace.GetTransform().Find("Label")->GetGameObject().GetComponent<engine::Text>(),
               {-85, 0});
    CoinIcon(coinsFace, {40, 0}, 70);
    // The price shown is taken from the constant in RetryPopup, so the label cannot drift from it.
    kit::Place(kit::Label(coinsFace, "Price", std::to_string(RetryPopup::kRetryCoins), 56, palette::White,
                          {130, 100}),
               {130, 0});

    AdvertButton revive =
        MakeAdvertButton(border, "AdsRevive", "Watch ad", {0.5f, 0}, {220, 200}, {400, 150}, popup::Advert);

    // Sits on the root, as does TimeOutManager, and receives pointers into the tree built above;
    // it therefore comes after the parts it refers to.
    auto* retry = parts.root->AddComponent<RetryPopup>();
    retry->DailyFree = daily.state;
    retry->DailyFreeAmount = amount;
    retry->BorderPanel = &engine::RectTransform::Of(border);
    // A factory rather than a ready object: each call makes a new coin under the given parent. It
    // captures nothing, so it can be called long after this builder has returned.
    retry->GoldPrefab = [](engine::Transform* flightParent) {
        engine::GameObject* holder = engine::GameObject::Create("Coin", flightParent);
        holder->Layer(engine::Layers::UI);
        engine::RectTransform::Of(*holder).SizeDelta({80, 80});
        engine::Image* coin = holder->AddComponent<engine::Image>();
        coin->Color(palette::Gold);
        coin->Shape(engine::UiShape::Circle);
        // Coins in flight pass over the buttons and must not block clicks on them.
        coin->RaycastTarget(false);
        return holder;
    };
    retry->OneMoreChange = loss;
    retry->CloseButton = &close->GetGameObject();
    retry->Type = RetryPopup::RetryType::TIMEOUT;
    retry->Content = &engine::RectTransform::Of(*content);
    retry->Window = &windowRect;

    // The objects are assigned before the model is set, so that they are in place when it is
    // chosen.
    auto* icons = parts.root->AddComponent<TimeOutManager>();
    icons->AdsIcon = &adsIcon->GetGameObject();
    icons->CoinIcon = &coinIcon->GetGameObject();
    icons->AdsRivive = &revive.button->GetGameObject();
    // Both offers stand on this popup: coins and the advert revive.
    icons->Model(TimeOutManager::TimeOutModel::COIN);

    // A lambda can capture a local variable but not a member such as parts.frame by name; this
    // copy also avoids capturing the whole PopupParts.
    GameEndPopUp* frame = parts.frame;
    OnClick(daily.button,
            [retry] { retry->DailyFreeClick(std::string(PopupName(PopupWidget::LEVEL_TIMEOUT))); });
    OnClick(coins, [retry] { retry->Retry(); });
    // Goes to RetryPopup and not to the frame's ClosedButton, because one click need not end the
    // popup: the loss page asks the player to close again to give up.
    OnClick(close, [retry] { retry->Close(); });
    // The level controller shows the advert and hides the popup once it was watched; until then
    // the popup stays, so that the button can show its loading look.
    OnClick(revive.button, [frame] {
        PlayClick();
        // Raises the frame's cancel event directly with this popup's widget, without asking the
        // frame to hide.
        frame->OnCanled.Invoke(frame->widget);
    });
    return parts.root;
}

engine::GameObject* BuildLevelFailedPopup(engine::Transform* parent) {
    constexpr glm::vec2 kBorder{860, 940};
    kit::PopupParts parts =
        kit::PopupFrame(parent, "LEVEL_FAILED", PopupWidget::LEVEL_FAILED, kBorder, "Level failed");
    engine::GameObject& border = parts.border->GetGameObject();
    engine::Image* window = kit::Panel(border, "Window", {0.5f, 0.5f}, {0, 110}, {780, 430}, kWindow);
    window->CornerRadius(36);
    // The names Window, Life and Heart form the animation path below; renaming or regrouping one
    // of them means changing that path.
    engine::GameObject* life = Group(window->GetGameObject(), "Life", {0, 60}, {400, 240});
    BrokenHeart(*life, {-70, 0}, 200);
    kit::Place(kit::Label(*life, "Lost", "-1", 110, popup::Cancel, {160, 160}), {110, 0});
    kit::BodyText(window->GetGameObject(), "Message", "You lost a life. Try again?", {0, -135}, {700, 140},
                  50);

    // Neither button gets a listener here: retry is the frame's confirmation and home its cancel.
    parts.frame->CheckedButton =
        kit::PlainButton(border, "Retry", "Retry", {0, -235}, {560, 140}, popup::Confirm);
    parts.frame->CanledButton =
        kit::PlainButton(border, "Home", "Home", {0, -380}, {560, 120}, popup::Neutral);

    // The panel drops in from above with a little bounce; the broken heart pops after it.
    engine::AnimatorState entry;
    // Named by LevelFailed's constant, so the component and the animator refer to the same state.
    entry.name = std::string(LevelFailed::kEntryState);
    entry.clip.name = entry.name;
    // Equals the time of the last key, the heart at full size; a later key would need a longer
    // clip.
    entry.clip.length = 0.7f;
    // Paths are object names counted from the root, where the animator sits. The border falls from
    // 700 above to its place in 0.45 s. The heart has two equal keys that hold it at zero until
    // 0.35 s, then grows to full size at 0.7 s, so it starts just before the border has settled.
    entry.clip
        .Curve("PopupBorder", engine::AnimProperty::LocalPosition,
               {{0, {0, 700, 0}, AccessOptions::Bounce(engine::Ease::OutBack)}, {0.45f, {0, 0, 0}}})
        .Curve("PopupBorder/Window/Life/Heart", engine::AnimProperty::LocalScale,
               {{0, {0, 0, 1}},
                {0.35f, {0, 0, 1}, AccessOptions::Bounce(engine::Ease::OutBack)},
                {0.7f, {1, 1, 1}}});
    auto* animator = parts.root->AddComponent<engine::Animator>();
    // The state is moved into the animator, so entry must not be read after this.
    animator->AddState(std::move(entry));
    auto* failed = parts.root->AddComponent<LevelFailed>();
    failed->animator = animator;
    return parts.root;
}

engine::GameObject* BuildPausePopup(engine::Transform* parent) {
    // Tall enough that the pile code stays clear of the two-line message at the large text size.
    constexpr glm::vec2 kBorder{860, 1140};
    kit::PopupParts parts = kit::PopupFrame(parent, "GAME_PAUSE", PopupWidget::GAME_PAUSE, kBorder, "Paused");
    engine::GameObject& border = parts.border->GetGameObject();
    // Carries two panels of equal size at the same spot, the menu and the question that follows
    // it; GamePause gets both panels and this parent.
    engine::GameObject* content = Group(border, "Content", {0, -60}, {780, 900});

    engine::GameObject* pausePanel = Group(*content, "PausePanel", {0, 0}, {780, 900});
    engine::Button* resume =
        kit::PlainButton(*pausePanel, "Resume", "Resume", {0, 220}, {600, 150}, popup::Confirm);
    engine::Button* restart =
        kit::PlainButton(*pausePanel, "Restart", "Restart", {0, 30}, {600, 150}, popup::Neutral);
    engine::Button* home =
        kit::PlainButton(*pausePanel, "Home", "Home", {0, -160}, {600, 150}, popup::Cancel);
    kit::BodyText(*pausePanel, "Message", "The clock stops while you rest.", {0, -330}, {700, 130}, 44);

    engine::GameObject* checkPanel = Group(*content, "CheckPanel", {0, 0}, {780, 900});
    engine::Image* window = kit::Panel(*checkPanel, "Window", {0.5f, 0.5f}, {0, 110}, {760, 520}, kWindow);
    window->CornerRadius(36);
    // Lies inside the check panel, so the loss display is hidden along with it.
    game::OneMoreChange* loss = LossPanel(window->GetGameObject(), {0, 20});
    engine::Button* yes =
        kit::PlainButton(*checkPanel, "Yes", "Yes", {-190, -300}, {340, 140}, popup::Cancel);
    engine::Button* no = kit::PlainButton(*checkPanel, "No", "No", {190, -300}, {340, 140}, popup::Confirm);
    // Only the menu shows at first; the question would otherwise cover it.
    checkPanel->SetActive(false);

    auto* pause = parts.root->AddComponent<GamePause>();
    pause->PausePanel = pausePanel;
    pause->CheckPanel = checkPanel;
    pause->Content = &engine::RectTransform::Of(*content);
    pause->OneMoreChange = loss;
    pause->Border = &engine::RectTransform::Of(border);
    pause->PileText = kit::Label(border, "Pile", "", 44, popup::Ink, {760, 70});
    // The border reaches down to -570, so the 70 high label spans -550 to -480. The message ends
    // at -60 - 330 - 65 = -455, which leaves 25 between them.
    kit::Place(pause->PileText.Get(), {0, -515});

    GameEndPopUp* frame = parts.frame;
    // The method names do not follow the captions: Resume calls Replay, and Restart calls
    // Continue.
    OnClick(resume, [pause] {
        PlayClick();
        pause->Replay();
    });
    OnClick(restart, [pause] { pause->Continue(); });
    OnClick(home, [pause] { pause->Home(); });
    // Restart is the frame's confirmation; leaving for home is its cancel, sent by OnQuit.
    OnClick(yes, [pause, frame] {
        // Read before OnQuit runs, so the choice made by the player decides even if that call
        // changes the state. Anything other than Home counts as a restart.
        const bool restartLevel = pause->SelectType != GamePause::PauseSelected::Home;
        // Runs for both choices and comes first; a restart then confirms through the frame, while
        // leaving for home needs nothing more.
        pause->OnQuit();
        if (restartLevel)
            frame->OnCheckedClick();
    });
    OnClick(no, [pause] { pause->Back(); });
    return parts.root;
}

} // namespace game
