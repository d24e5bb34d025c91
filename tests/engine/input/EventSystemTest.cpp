/*
 * Feeds pointer input into a running scene and checks who receives it: a 3D object with a
 * collider, a UI button or a recording UI element. Input is queued through Input::FeedPointer and
 * takes effect in the following Runtime step, where recorders append a text line per call to the
 * fixture's log. Tests then take the log and compare it with lines built by the same formatter.
 * The last test reads the touch and mouse state directly, frame by frame.
 */
#include "engine/ui/UiTestScene.h"

#include "engine/core/Layers.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;
using namespace uitest;

namespace {

// Records the pointer calls its object receives, with where the input state had the pointer.
class PointerRecorder : public Component {
  public:
    // The log is borrowed, not owned; it belongs to the fixture and has to stay alive while calls
    // can arrive.
    explicit PointerRecorder(std::vector<std::string>* log) : m_log(log) {}
    void OnPointerDown(const PointerEventData& e) override {
        EXPECT_EQ(Input::PointerPosition(), e.position); // the state is current when handlers run
        Add("down", e);
    }
    void OnPointerDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }

  private:
    void Add(const char* what, const PointerEventData& e);
    std::vector<std::string>* m_log;
};

// One log line: who got what, where, moved by how much.
std::string E(const std::string& name, const char* what, glm::vec2 at, glm::vec2 delta = glm::vec2(0)) {
    // Rounds to whole units, so float noise from projecting world points to the screen can't break
    // a text comparison.
    auto whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return name + ":" + what + " " + whole(at.x) + "," + whole(at.y) + " d" + whole(delta.x) + "," +
           whole(delta.y);
}

void PointerRecorder::Add(const char* what, const PointerEventData& e) {
    m_log->push_back(E(Name(), what, e.position, e.delta));
}

// A UI element that takes pointer events itself, like a game's drag area.
class UiRecorder final : public PointerRecorder, public IPointerHandler {
  public:
    using PointerRecorder::PointerRecorder;
};

// Gives each test its own runtime, top-down camera and canvas. The scene is made in the
// constructor body, after the members are initialised, so the runtime already exists when the
// first object is created.
class EventSystemTest : public testing::Test {
  protected:
    EventSystemTest() {
        camera = MakeTopDownCamera();
        canvas = MakeCanvas("Canvas", CanvasRenderMode::ScreenSpaceCamera);
    }

    // A static sphere collider that records the pointer calls its object gets.
    GameObject* Item(const std::string& name, glm::vec3 centre, float radius, int layer = Layers::Item) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().Position(centre);
        object->Layer(layer);
        object->AddComponent<SphereCollider>()->Radius(radius);
        object->AddComponent<PointerRecorder>(&log);
        return object;
    }
    glm::vec2 ScreenOf(glm::vec3 world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
    // One event and one frame: the step is what delivers the fed event, so checks after a Tap see
    // the state of that frame. Pointer 0 is a finger and -1 the mouse.
    void Tap(PointerPhase phase, glm::vec2 at, int pointer = 0) {
        Input::FeedPointer(phase, at, pointer);
        runtime.Step();
    }
    // Empties the log as it returns it, so each comparison covers just the calls since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    Runtime runtime;
    std::vector<std::string> log;
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(EventSystemTest, AWorldObjectGetsDownDragsAndUpUntilRelease) {
    Item("Item", {0, 0, 0}, 0.5f);
    // Closer to the camera and on the same line of sight, but on "Ignore Raycast".
    Item("MatchPoint", {0, 5, 0}, 1, Layers::IgnoreRaycast);
    const glm::vec2 at = ScreenOf({0, 0, 0});

    Tap(PointerPhase::Down, at);
    EXPECT_EQ(Take(), (Log{E("Item", "down", at)}));
    EXPECT_EQ(EventSystem::Current().PressedObject(0), GameObject::Find("Item"));

    // Two moves in one frame make one drag; a frame without a move makes none.
    Input::FeedPointer(PointerPhase::Move, at + glm::vec2(10, 0), 0);
    // The delta runs from the last delivered position to the newest one, so the drag reports
    // (30,20) and not the sum of both offsets.
    Input::FeedPointer(PointerPhase::Move, at + glm::vec2(30, 20), 0);
    runtime.Step();
    runtime.Step();
    EXPECT_EQ(Take(), (Log{E("Item", "drag", at + glm::vec2(30, 20), {30, 20})}));

    // Far off the item the drags and the release still go to it.
    Tap(PointerPhase::Move, {100, 1800});
    Tap(PointerPhase::Up, {100, 1800});
    const glm::vec2 far{100, 1800};
    // The drag's delta starts at the previous drag position, at + (30,20). The release comes where
    // the pointer already is, so its delta is zero, and a world object gets no click.
    EXPECT_EQ(Take(), (Log{E("Item", "drag", far, far - at - glm::vec2(30, 20)), E("Item", "up", far)}));
    EXPECT_EQ(EventSystem::Current().PressedObject(0), nullptr);

    // Nothing under the pointer: nobody hears of the press or its drags.
    Tap(PointerPhase::Down, {100, 1800});
    // Moving onto the item while the pointer is held doesn't press it; the target is chosen at the
    // down event.
    Tap(PointerPhase::Move, at);
    Tap(PointerPhase::Up, at);
    EXPECT_TRUE(Take().empty());
}

struct ButtonCase {
    const char* name;
    // Runs once the panel, the button and the 3D object exist and before the press, so it can
    // alter or cover them.
    std::function<void(Button&, GameObject& panel, GameObject& canvas)> setUp;
    bool releaseOutside;
    int clicks;
    bool worldGetsPress; // a cover without a handler leaves the press to the 3D object below
};

// GoogleTest finds this by argument-dependent lookup and uses it to print a case in its messages.
void PrintTo(const ButtonCase& c, std::ostream* out) {
    *out << c.name << (c.releaseOutside ? ", released outside" : "") << ", " << c.clicks << " clicks"
         << (c.worldGetsPress ? ", the world gets the press" : "");
}

class ButtonClick : public EventSystemTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonClick, ClicksThroughTheEventSystemOnlyWhenAllowed) {
    GameObject* panel = GameObject::Create("Panel", &canvas->GetTransform());
    // Anchors at opposite corners with no extra size stretch the panel over the whole canvas.
    RectTransform::Of(*panel).Anchors({0, 0}, {1, 1});
    RectTransform::Of(*panel).SizeDelta({0, 0});
    Image* image = MakeImage(panel, "Play", {0, 0}, {300, 120});
    auto* button = image->GetGameObject().AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&clicks] { ++clicks; });
    Item("Behind", {0, 0, 0.9f}, 3); // a 3D object under the button gets nothing
    GetParam().setUp(*button, *panel, canvas->GetGameObject());

    const glm::vec2 centre = button->GetComponent<Image>()->Rect().ScreenPosition();
    Tap(PointerPhase::Down, centre);
    // The press always lands on the button; only the release point varies, since a click needs
    // both on the same element.
    Tap(PointerPhase::Up, GetParam().releaseOutside ? centre + glm::vec2(0, 400) : centre);
    EXPECT_EQ(clicks, GetParam().clicks);
    // Both lines expect the centre, so a case that releases outside and also lets the world have
    // the press would need another expected position.
    const Log expectedWorld =
        GetParam().worldGetsPress ? Log{E("Behind", "down", centre), E("Behind", "up", centre)} : Log{};
    EXPECT_EQ(Take(), expectedWorld);
}

// Each row gives the name, the set-up, whether the release is outside, the expected clicks and
// whether the world gets the press. The name becomes part of the test's name, so it must be unique
// and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    testing::Values(ButtonCase{"Plain", [](Button&, GameObject&, GameObject&) {}, false, 1, false},
                    ButtonCase{"ReleasedElsewhere", [](Button&, GameObject&, GameObject&) {}, true, 0, false},
                    ButtonCase{"NotInteractable",
                               [](Button& b, GameObject&, GameObject&) { b.Interactable(false); }, false, 0,
                               false},
                    ButtonCase{"GroupNotInteractable",
                               [](Button&, GameObject& panel, GameObject&) {
                                   // The group sits on the button's parent, so this checks that
                                   // the setting reaches down to children.
                                   panel.AddComponent<CanvasGroup>()->Interactable(false);
                               },
                               false, 0, false},
                    ButtonCase{"CoveredByAnImage",
                               [](Button&, GameObject&, GameObject& root) {
                                   // Added to the canvas after the panel, the full-size image lies
                                   // on top. It hides the button yet has no handler, so the press
                                   // goes on to the 3D object.
                                   MakeImage(&root, "Dim", {0, 0}, {0, 0}, {0, 0}, {1, 1});
                               },
                               false, 0, true},
                    ButtonCase{"CoverLetsThePointerThrough",
                               [](Button&, GameObject&, GameObject& root) {
                                   Image* dim = MakeImage(&root, "Dim", {0, 0}, {0, 0}, {0, 0}, {1, 1});
                                   // The same cover with raycasts off is passed over, so the
                                   // button beneath gets its click again.
                                   dim->GetGameObject().AddComponent<CanvasGroup>()->BlocksRaycasts(false);
                               },
                               false, 1, false}),
    [](const testing::TestParamInfo<ButtonCase>& param) { return std::string(param.param.name); });

TEST_F(EventSystemTest, ButtonTintFollowsItsState) {
    Image* image = MakeImage(&canvas->GetGameObject(), "Play", {0, 0}, {300, 120});
    auto* button = image->GetGameObject().AddComponent<Button>();
    const glm::vec2 centre = image->Rect().ScreenPosition();
    Tap(PointerPhase::Down, centre);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(image->Tint(), button->PressedColor());
    Tap(PointerPhase::Up, centre);
    EXPECT_EQ(image->Tint(), button->NormalColor());
    button->Interactable(false);
    // The tint is read after a frame has run, not straight after the setter.
    runtime.Step();
    EXPECT_EQ(image->Tint(), button->DisabledColor());
}

TEST_F(EventSystemTest, UiWithoutAHandlerLeavesThePressToTheWorldAndIsReported) {
    Item("Item", {0, 0, 0}, 0.5f);
    const glm::vec2 at = ScreenOf({0, 0, 0});
    Image* overlay = MakeImage(&canvas->GetGameObject(), "FreezeTimeOVerLay", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    GameObject* area = GameObject::Create("Content", &overlay->GetTransform());
    Image* areaImage = area->AddComponent<Image>();
    areaImage->Rect().SizeDelta({50, 50});
    // Puts the small element over the item's screen point, so that element, overlay and item all
    // lie under one position.
    areaImage->Rect().ScreenPosition(at);

    // The game counts what lies under the pointer by name.
    std::vector<std::string> names;
    for (const UiRaycastResult& hit : EventSystem::Current().RaycastAll(at))
        names.push_back(hit.name);
    // Hits come topmost first: the child before the parent it is drawn over.
    EXPECT_EQ(names, (std::vector<std::string>{"Content", "FreezeTimeOVerLay"}));

    Tap(PointerPhase::Down, at);
    Tap(PointerPhase::Up, at);
    EXPECT_EQ(Take(), (Log{E("Item", "down", at), E("Item", "up", at)}));

    // A handler on the element takes the press instead, and gets its click.
    area->AddComponent<UiRecorder>(&log);
    Tap(PointerPhase::Down, at);
    Tap(PointerPhase::Up, at);
    // With a handler the element keeps the whole gesture: the item behind hears nothing, and the
    // click follows the up.
    EXPECT_EQ(Take(), (Log{E("Content", "down", at), E("Content", "up", at), E("Content", "click", at)}));
}

TEST_F(EventSystemTest, InputStateTracksTouchesAndTheMouse) {
    Tap(PointerPhase::Move, {10, 20}, -1);
    EXPECT_EQ(Input::MousePosition(), glm::vec2(10, 20));
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 20)); // no finger: the mouse
    // A mouse that merely hovers has a position but does not count as active.
    EXPECT_FALSE(Input::PointerActive());

    Tap(PointerPhase::Down, {100, 200}, 0);
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(100, 200));
    Tap(PointerPhase::Move, {130, 190}, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // (130,190) less (100,200) gives (30,-10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));
    // A frame without input turns the touch stationary and clears its delta.
    runtime.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));
    Tap(PointerPhase::Up, {130, 190}, 0);
    ASSERT_EQ(Input::TouchCount(), 1); // lifted this frame, still there to read
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    runtime.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    // With the finger gone, the position falls back to where the mouse was last seen.
    EXPECT_EQ(Input::PointerPosition(), glm::vec2(10, 20));

    // Mouse presses show as Down for exactly the frame they came in.
    Tap(PointerPhase::Down, {50, 60}, -1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::PointerActive());
    runtime.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Tap(PointerPhase::Up, {50, 60}, -1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

} // namespace
