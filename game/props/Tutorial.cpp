/*
 * Runs one-time hints that point a hand or an arrow at a prop, a booster or an item on the board.
 * Show passes each step through Begin, which refuses a step that was already shown, records it as
 * current and clears the screen, and then hands it to the routine for goal, prop, booster or item
 * steps. Item steps may first wait some frames for their item to appear. Goal and item steps
 * freeze the board and end through a callback given to the item, while Hide stops the animations
 * and releases the board. Prop and booster panels must be positioned before Show, since their
 * swings start from the current position.
 */
#include "game/props/Tutorial.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ObjectItem.h"
#include "game/data/UBus.h"

namespace game {

namespace {
// Set in Awake and read through Instance, so callers must be ready for a null before that.
engine::Ref<Tutorial> s_instance;

// The board is seen from straight above: the hand is lifted towards the camera and its fingertip
// (its pivot) rests on the point it shows.
constexpr glm::vec3 kHandLift{0.1f, 2, 0};
// Offset from the collect point at which ShowItemStep places the demonstrated item.
constexpr glm::vec3 kItemSpot{-2.2f, 0.8f, -0.2f};
constexpr glm::vec2 kGoalPanelOffset{250, -260};
constexpr float kPropHandLift = 260;
constexpr float kPropTipsLift = 480;
constexpr float kPropHandSwing = 80;
constexpr float kArrowLift = 280;
constexpr float kBoosterTipsDrop = 500;
constexpr float kArrowSwing = 100;
constexpr float kSwingSeconds = 1.2f;
// The hole sits low on this screen: the item panel goes above it, clear of the props bar.
constexpr float kItemPanelLift = 290;

// Gives the id to look up on the board. Prop and booster steps get nullptr, and their paths never
// look up an item.
const char* DemonstratedItem(Tutorial::Step step) {
    switch (step) {
    case Tutorial::Step::GOAL_CARD:
        return "mouse";
    case Tutorial::Step::ITEM_LIGHTNING:
        return "lightning";
    case Tutorial::Step::ITEM_EXTRATIME:
        return "extraTime";
    case Tutorial::Step::ITEM_ENLARGER:
        return "enlarger";
    case Tutorial::Step::ITEM_SMALLCHEST:
        return "chestKeyS";
    case Tutorial::Step::ITEM_MYSTERYBOX:
        return "mysteryBox";
    default:
        return nullptr;
    }
}

engine::RectTransform* RectOf(engine::GameObject* object) {
    return object ? &engine::RectTransform::Of(*object) : nullptr;
}

void SetActive(engine::GameObject* object, bool active) {
    if (object)
        object->SetActive(active);
}

// Swings a UI element's anchored position by offset and back, linear, for ever.
void Swing(engine::Image* image, glm::vec2 offset) {
    engine::RectTransform* rect = &engine::RectTransform::Of(image->GetGameObject());
    // The start is read once, so the element has to be in its final place before the swing begins.
    const glm::vec2 start = rect->AnchoredPosition();
    // The tween is targeted at the image rather than its rectangle, because Hide stops it by
    // image. With endless loops, nothing else here would end it.
    engine::Tween::To([rect] { return rect->AnchoredPosition(); },
                      [rect](glm::vec2 value) { rect->AnchoredPosition(value); }, start + offset,
                      kSwingSeconds, image)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}
} // namespace

Tutorial* Tutorial::Instance() {
    return s_instance.Get();
}

// Empty when there is no instance or nothing is showing. PropItem relies on this to tell whether
// its hint really came up.
std::optional<Tutorial::Step> Tutorial::Current() {
    const Tutorial* tutorial = Instance();
    return tutorial && tutorial->isShowing ? tutorial->m_current : std::nullopt;
}

// Static, so the record outlives any one Tutorial object and a step isn't repeated when a new one
// is created. Readers test only whether the key is present, so an entry holding false would also
// count as shown.
std::map<Tutorial::Step, bool>& Tutorial::Showed() {
    static std::map<Step, bool> showed;
    return showed;
}

std::string_view Tutorial::StepName(Step step) {
    switch (step) {
    case Step::GOAL_CARD:
        return "GOAL_CARD";
    case Step::PROP_HINT:
        return "PROP_HINT";
    case Step::PROP_SHUFFLE:
        return "PROP_SHUFFLE";
    case Step::PROP_FREEZE:
        return "PROP_FREEZE";
    case Step::PROP_MAGNET:
        return "PROP_MAGNET";
    case Step::PROP_EXTRATIME:
        return "PROP_EXTRATIME";
    case Step::ITEM_LIGHTNING:
        return "ITEM_LIGHTNING";
    case Step::ITEM_EXTRATIME:
        return "ITEM_EXTRATIME";
    case Step::ITEM_ENLARGER:
        return "ITEM_ENLARGER";
    case Step::ITEM_SMALLCHEST:
        return "ITEM_SMALLCHEST";
    case Step::ITEM_MYSTERYBOX:
        return "ITEM_MYSTERYBOX";
    }
    return "";
}

std::map<Tutorial::Step, std::string> Tutorial::DefaultTexts() {
    return {
        {Step::GOAL_CARD, "Collect the items that appear on Goal Cards"},
        {Step::PROP_HINT, "Use a Hint to collect an item"},
        {Step::PROP_SHUFFLE, "Use a Whisk to shuffle all the object"},
        {Step::PROP_FREEZE, "Use a Freeze to pause time 15 seconds"},
        {Step::PROP_MAGNET, "Start the game with a Magnet to collect 8 goal items"},
        {Step::PROP_EXTRATIME, "Start the game with a Clock to get a 60 seconds bonus"},
        {Step::ITEM_LIGHTNING, "Collect the Lightning Bolt to Destory 3 unneeded items"},
        {Step::ITEM_EXTRATIME, "Collect the Clock to get extra time"},
        {Step::ITEM_ENLARGER, "Collect the Magic Mushroom to make a goal item grow"},
        {Step::ITEM_SMALLCHEST, "Drag a Key to the Treasure Chest to open it!"},
        {Step::ITEM_MYSTERYBOX,
         "Mystery Boxes might contain beneficial items\xEF\xBC\x81Try collecting them!"},
    };
}

// x is the centre of a box of width w, measured from the middle of an area of width W. With w 400,
// W 1000 and margin 20, an x of 450 becomes 500 - 200 - 20 = 280, and -450 becomes -280. If the
// box is too wide to fit, the second test wins and the right edge keeps its margin.
float Tutorial::KeepInside(float x, float w, float W, float margin) {
    if (x - w / 2 < margin - W / 2)
        x = w / 2 - W / 2 + margin;
    if (x + w / 2 > W / 2 - margin)
        x = W / 2 - w / 2 - margin;
    return x;
}

void Tutorial::Awake() {
    s_instance = this;
}

// Tells whether this stage introduces an item whose hint has not been shown yet. It only asks and
// marks nothing, so the answer for stage 16 stays true until ITEM_LIGHTNING goes through Begin.
bool Tutorial::SpecialItemTutorial(int stage) const {
    const std::map<Step, bool>& showed = Showed();
    auto pending = [&showed](Step step) { return !showed.contains(step); };
    switch (stage) {
    case 16:
        return pending(Step::ITEM_LIGHTNING);
    case 21:
        return pending(Step::ITEM_EXTRATIME);
    case 31:
        return pending(Step::ITEM_ENLARGER);
    case 91:
        return pending(Step::ITEM_SMALLCHEST);
    default:
        return false;
    }
}

// Only hides objects; tweens on the hand and arrow keep running until Hide kills them.
void Tutorial::ClearScreen() {
    if (engine::Image* image = hand.Get())
        image->GetGameObject().SetActive(false);
    if (engine::Image* image = Arraw.Get())
        image->GetGameObject().SetActive(false);
    for (engine::GameObject* panel :
         {GoalPanel.Get(), PropPanel.Get(), BoosterPanel.Get(), ItemPanel.Get(), ClearBlocker.Get()})
        SetActive(panel, false);
}

// Marks the step as shown before anything is displayed, so a step that then finds no item is still
// used up. Returning false leaves a hint already on screen untouched.
bool Tutorial::Begin(Step step) {
    std::map<Step, bool>& showed = Showed();
    if (showed.contains(step))
        return false;
    showed[step] = true;
    isShowing = true;
    m_current = step;
    GetGameObject().SetActive(true);
    ClearScreen();
    return true;
}

void Tutorial::Show(Step step) {
    if (step == Step::ITEM_SMALLCHEST)
        return; // needs the chest's position
    // The wait comes before Begin, because WaitForItem treats a step marked as shown as finished.
    // When it returns true, the posted retry carries the step on and this call must stop.
    if (IsItemStep(step) && WaitForItem(step, CollectPoint(), kItemWaitFrames))
        return;
    if (!Begin(step))
        return;
    switch (step) {
    case Step::GOAL_CARD:
        GoalStep();
        break;
    case Step::PROP_HINT:
    case Step::PROP_SHUFFLE:
    case Step::PROP_FREEZE:
        PropStep(step);
        break;
    case Step::PROP_MAGNET:
    case Step::PROP_EXTRATIME:
        BoosterStep(step);
        break;
    default:
        ShowItemStep(step, CollectPoint());
        break;
    }
}

// The target is where the hand drags the item to, which for ITEM_SMALLCHEST is a point given by
// the caller rather than the collect point.
void Tutorial::Show(Step step, const glm::vec3& target) {
    if (step == Step::ITEM_SMALLCHEST && WaitForItem(step, target, kItemWaitFrames))
        return;
    if (!Begin(step))
        return;
    if (step != Step::ITEM_SMALLCHEST) {
        isShowing = false;
        m_current.reset();
        return;
    }
    ShowItemStep(step, target);
}

// Depends on the order in which Step is declared: the item steps must stay together, with
// ITEM_LIGHTNING first and ITEM_MYSTERYBOX last.
bool Tutorial::IsItemStep(Step step) {
    return step >= Step::ITEM_LIGHTNING && step <= Step::ITEM_MYSTERYBOX;
}

// The hint may be asked for in the frame before the level's items are on the board: it comes a
// few frames later, when they are.
bool Tutorial::WaitForItem(Step step, const glm::vec3& target, int frames) {
    // False tells the caller to go on now: the step was already shown, the frames have run out or
    // the item is on the board. True means a retry has been posted with one frame fewer.
    if (Showed().contains(step) || frames <= 0 ||
        GeneratorObject::Instance().FindItemById(DemonstratedItem(step)))
        return false;
    engine::Dispatcher::Post(this, [this, step, target, frames] {
        if (WaitForItem(step, target, frames - 1))
            return;
        if (step == Step::ITEM_SMALLCHEST)
            Show(step, target);
        else if (Begin(step))
            ShowItemStep(step, target);
    });
    return true;
}

void Tutorial::Hide() {
    // Makes repeated calls harmless: ITEM_UNFREEZE is published once for a shown step, and a tap
    // handler may call this without checking.
    if (!isShowing)
        return;
    UBus::Publish(UBusEventType::ITEM_UNFREEZE);
    isShowing = false;
    m_current.reset();
    ClearScreen();
    // Both the swing and the hand demonstration loop without end, so they have to be killed by
    // their target image.
    if (engine::Image* image = hand.Get())
        engine::Tweens::Kill(image);
    if (engine::Image* image = Arraw.Get())
        engine::Tweens::Kill(image);
}

void Tutorial::SetFirstLabel(engine::GameObject* panel, Step step) {
    if (!panel)
        return;
    if (auto* label = panel->GetComponentInChildren<engine::Text>(true))
        label->Value(Infomation[step]);
}

// Falls back to the world origin when no target is set.
glm::vec3 Tutorial::CollectPoint() const {
    const engine::Transform* target = CollectTarget.Get();
    return target ? target->Position() : glm::vec3(0);
}

// Keeps the world point next to the placed image, because the demonstration tween reads its
// current value from m_handPoint and not from the screen position.
void Tutorial::HandOver(const glm::vec3& point) {
    m_handPoint = point;
    if (engine::Image* image = hand.Get())
        engine::RectTransform::Of(image->GetGameObject()).PlaceOver(point);
}

// One round puts the hand at from, shows it, waits, moves it to the target, hides it and pauses
// for 0.6 seconds. The goal step takes about 0.01 + 0.2 + 2.0 + 0.6 = 2.81 seconds a round.
void Tutorial::HandDemonstration(const glm::vec3& from, const glm::vec3& to, float seconds, float wait) {
    engine::Image* image = hand.Get();
    if (!image)
        return;
    // Undoes the tilt that PropStep gives to the same hand.
    image->GetGameObject().GetTransform().LocalEulerAngles({0, 0, 0});
    HandOver(from);
    glm::vec4 color = image->Color();
    // Starts transparent, so the hand isn't seen before the sequence fades it in.
    color.a = 0;
    image->Color(color);
    engine::Ref<engine::Image> ref(image);
    auto alpha = [ref](float a) {
        if (engine::Image* shown = ref.Get()) {
            glm::vec4 c = shown->Color();
            c.a = a;
            shown->Color(c);
        }
    };
    engine::Sequence sequence = engine::Sequence::Create();
    // Each repeat has to bring the hand back, since the last move left m_handPoint at the end
    // point.
    sequence.AppendCallback([this, from] { HandOver(from); });
    sequence.Append(engine::Tween::To([ref] { return ref ? ref->Color().a : 1.0f; }, alpha, 1, 0.01f, image));
    if (wait > 0)
        sequence.AppendInterval(wait);
    sequence.Append(engine::Tween::To([this] { return m_handPoint; }, [this](glm::vec3 p) { HandOver(p); },
                                      to, seconds, image)
                        .SetEase(engine::Ease::OutQuart));
    sequence.AppendCallback([alpha] { alpha(0); });
    sequence.AppendInterval(0.6f);
    // The image is the target so that Hide can stop the whole loop.
    sequence.SetLoops(-1).SetTarget(image);
}

void Tutorial::GoalStep() {
    SetActive(GoalPanel.Get(), true);
    SetFirstLabel(GoalPanel.Get(), Step::GOAL_CARD);
    if (engine::Image* image = hand.Get())
        image->GetGameObject().SetActive(true);
    // Published before the search, so the branch for a missing mouse has to publish ITEM_UNFREEZE
    // itself. On the normal path Hide does it.
    UBus::Publish(UBusEventType::ITEM_FREEZE);
    ObjectItem* mouse = GeneratorObject::Instance().FindItemById(DemonstratedItem(Step::GOAL_CARD));
    if (!mouse) {
        // Nothing to demonstrate: the text alone, and the board stays free.
        engine::Log::Warn("Tutorial: no \"mouse\" on the board for the goal-card hint");
        UBus::Publish(UBusEventType::ITEM_UNFREEZE);
        return;
    }
    // The callback holds a checked reference, because the tutorial may be gone when it runs.
    mouse->ResetAttitude([self = engine::Ref<Tutorial>(this)] {
        if (Tutorial* tutorial = self.Get())
            tutorial->Hide();
    });
    // The hand starts on the mouse it asks for (the level lays its mice out in a row).
    HandDemonstration(mouse->GetTransform().Position() + kHandLift, CollectPoint() + kHandLift, 2.0f, 0.2f);
}

void Tutorial::PropStep(Step step) {
    engine::GameObject* panel = PropPanel.Get();
    SetActive(panel, true);
    SetFirstLabel(panel, step);
    engine::Image* image = hand.Get();
    if (!image)
        return;
    image->GetGameObject().SetActive(true);
    image->GetGameObject().GetTransform().LocalEulerAngles({0, 0, 145});
    // An earlier demonstration may have been stopped while the hand was transparent, so the alpha
    // is put back to 1.
    glm::vec4 color = image->Color();
    color.a = 1;
    image->Color(color);
    // SetPropPanelPosition leaves the hand 260 above the prop, so it swings between 260 and 180
    // above it.
    Swing(image, {0, -kPropHandSwing});
}

void Tutorial::BoosterStep(Step step) {
    engine::GameObject* panel = BoosterPanel.Get();
    SetActive(panel, true);
    // The text is found by its path under the panel; if any part of the path is missing, the label
    // keeps its old text.
    if (panel)
        if (engine::Transform* info = panel->GetTransform().Find("Tips/Info"))
            if (auto* label = info->GetGameObject().GetComponent<engine::Text>())
                label->Value(Infomation[step]);
    if (engine::Image* arrow = Arraw.Get()) {
        arrow->GetGameObject().SetActive(true);
        Swing(arrow, {0, -kArrowSwing});
    }
    // Works on a copy, so a callback may add to or clear BoosterShowCallback without upsetting the
    // loop.
    const std::vector<std::function<void()>> callbacks = BoosterShowCallback;
    for (const auto& callback : callbacks)
        if (callback)
            callback();
}

void Tutorial::ShowItemStep(Step step, const glm::vec3& target) {
    ObjectItem* item = GeneratorObject::Instance().FindItemById(DemonstratedItem(step));
    if (!item) {
        // Nothing to demonstrate: end at once, so that whoever waits for the hint goes on.
        engine::Log::Warn("Tutorial: no \"{}\" on the board for {}", DemonstratedItem(step), StepName(step));
        // Hide isn't needed here: nothing has been frozen yet and Begin has already cleared the
        // screen. Only the state that Current reports has to be reset.
        isShowing = false;
        m_current.reset();
        // The callback is copied before the call, so it may replace ItemHideCallback while it
        // runs.
        if (auto callback = ItemHideCallback)
            callback();
        return;
    }
    SetActive(ItemPanel.Get(), true);
    SetFirstLabel(ItemPanel.Get(), step);
    if (engine::Image* image = hand.Get())
        image->GetGameObject().SetActive(true);
    UBus::Publish(UBusEventType::ITEM_FREEZE);
    item->ResetAttitude([self = engine::Ref<Tutorial>(this)] {
        Tutorial* tutorial = self.Get();
        if (!tutorial)
            return;
        // Hide comes first, so the callback finds no current step and may start another hint.
        tutorial->Hide();
        if (auto callback = tutorial->ItemHideCallback)
            callback();
    });
    // With the collect point at the origin, the item goes to (-2.2, 0.8, -0.2) and the hand starts
    // at (-2.1, 2.8, -0.2). The blocker is put at the same spot as the item.
    const glm::vec3 spot = CollectPoint() + kItemSpot;
    item->GetTransform().Position(spot);
    if (engine::GameObject* blocker = ClearBlocker.Get()) {
        blocker->GetTransform().Position(spot);
        blocker->SetActive(true);
    }
    HandDemonstration(spot + kHandLift, target + kHandLift, 1.2f, 0);
}

// Places the panel on the world point, then shifts it 250 right and 260 down in anchored units.
void Tutorial::SetGoalPanelPosition(const glm::vec3& position) {
    if (engine::RectTransform* rect = RectOf(GoalPanel.Get())) {
        rect->WorldPosition(position);
        rect->AnchoredPosition(rect->AnchoredPosition() + kGoalPanelOffset);
    }
}

// For a prop at anchored (300, 100), the hand goes to (300, 360) and the tips to a height of 580.
// Only the tips are kept inside the screen's width, so the hand still points at the prop near an
// edge.
void Tutorial::SetPropPanelPosition(const glm::vec3& position) {
    engine::GameObject* panel = PropPanel.Get();
    engine::Image* image = hand.Get();
    engine::Transform* tipsObject = panel ? panel->GetTransform().Find("PropTips") : nullptr;
    if (!image || !tipsObject)
        return;
    engine::RectTransform& tips = engine::RectTransform::Of(tipsObject->GetGameObject());
    engine::RectTransform& handRect = engine::RectTransform::Of(image->GetGameObject());
    tips.WorldPosition(position);
    handRect.WorldPosition(position);
    // The hand's anchored position also serves to place the tips, so both need matching anchors
    // for the heights to line up.
    glm::vec2 at = handRect.AnchoredPosition();
    handRect.AnchoredPosition({at.x, at.y + kPropHandLift});
    const float screen = engine::RectTransform::Of(GetGameObject()).Size().x;
    const float x = KeepInside(at.x, tips.Size().x, screen);
    tips.AnchoredPosition({x, at.y + kPropTipsLift});
}

// The arrow goes 280 above the booster and the tips 500 below the arrow: for a booster at height
// 300, that is 580 and 80. The tips keep their own x.
void Tutorial::SetBoosterPanelPosition(const glm::vec3& position) {
    engine::GameObject* panel = BoosterPanel.Get();
    engine::Image* arrow = Arraw.Get();
    if (!panel || !arrow)
        return;
    engine::RectTransform& arrowRect = engine::RectTransform::Of(arrow->GetGameObject());
    arrowRect.WorldPosition(position);
    arrowRect.AnchoredPosition(arrowRect.AnchoredPosition() + glm::vec2(0, kArrowLift));
    if (engine::Transform* tips = panel->GetTransform().Find("Tips")) {
        engine::RectTransform& rect = engine::RectTransform::Of(tips->GetGameObject());
        rect.AnchoredPosition({rect.AnchoredPosition().x, arrowRect.AnchoredPosition().y - kBoosterTipsDrop});
    }
}

void Tutorial::SetSpecialItemPanelPosition(const glm::vec3& position) {
    if (engine::RectTransform* rect = RectOf(ItemPanel.Get())) {
        // Uses PlaceOver, as HandOver does for points on the board, where the other panels set a
        // world position directly.
        rect->PlaceOver(position);
        const glm::vec2 at = rect->AnchoredPosition();
        rect->AnchoredPosition({at.x, at.y + kItemPanelLift});
    }
}

// Without a panel or a button inside it, the callback is dropped silently and will never run.
void Tutorial::AddBoosterContinueLister(std::function<void()> call) {
    engine::GameObject* panel = BoosterPanel.Get();
    if (!panel)
        return;
    if (auto* button = panel->GetComponentInChildren<engine::Button>(true))
        button->OnClick().AddListener(std::move(call));
}

} // namespace game
