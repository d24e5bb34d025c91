/*
 * Checks how the board is fitted to the screen, first on parts built by hand and then in the full
 * level scene. The adaptor tests wire walls and bars themselves and compare the result with
 * worked-out numbers; the notch tests turn an insets answer into a safe area; the opening effect
 * is followed through time. The scene tests load a stage, run frames and measure walls, bars, hole
 * and items against each other. Screen size, safe area, play field and the resources instance are
 * process-wide, so guards and fixture destructors put back what the tests change.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Screen.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/AnroidNotchScreen.h"
#include "game/board/BorderAdaptor.h"
#include "game/board/GeneratorObject.h"
#include "game/board/NotchScreenCallback.h"
#include "game/board/ObjectItem.h"
#include "game/board/PlayField.h"
#include "game/board/StageInitialEffect.h"
#include "game/data/StageManager.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SceneBuilders.h"
#include "game/ui/SceneKit.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::GameObject;

// Restores the pretend screen after a test has changed its size.
class ScreenSize {
  public:
    ScreenSize(int width, int height) { engine::Screen::SetSize(width, height); }
    // Returns to the fixed size of 1080 x 1920 that other tests here count on, whatever the size
    // was before.
    ~ScreenSize() { engine::Screen::SetSize(1080, 1920); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
};

// Only the left wall is listed, since the right one must be its mirror image about x = 0.
struct FramingCase {
    const char* name;
    int width, height;
    float left;        // x of the left wall
    float top;         // z of the top wall: 1.6 beyond the top bar's lower edge
    float bottom;      // z of the bottom wall: 1.6 beyond the bottom bar's upper edge
    float matchPointZ; // z of the match point
};

// GoogleTest finds this by argument lookup and prints it for a failing case in place of the
// struct's raw bytes.
void PrintTo(const FramingCase& c, std::ostream* out) {
    *out << c.name << " (" << c.width << " x " << c.height << ")";
}

class BorderAdaptorTest : public ::testing::TestWithParam<FramingCase> {};

// A camera of size 5 over (0, 20, 0.9), a 220-unit top bar and a 260-unit bottom bar; the
// expected places are worked out by hand from the screen's shape. The walls take the bars'
// inner edges, the match point the bottom bar's centre line.
TEST_P(BorderAdaptorTest, WallsAndMatchPointFollowTheViewAndTheBars) {
    const FramingCase c = GetParam();
    // Declared before the runtime, so the scene is built at this size and the size is put back
    // only after the runtime is gone.
    ScreenSize screen(c.width, c.height);
    engine::Runtime runtime;
    kit::TopDownCamera({0, 0, 0, 1})->OrthographicSize(5);
    GameObject& canvas = kit::RootCanvas("Canvas")->GetGameObject();
    // The bar's centre lies 110 below the top edge and its height is 220, so it touches that edge.
    // The bottom bar does the same with 130 and 260.
    engine::Image* top = kit::Panel(canvas, "Top", {0.5f, 1}, {0, -110}, {1080, 220}, {1, 1, 1, 1});
    engine::Image* bottom = kit::Panel(canvas, "Bottom", {0.5f, 0}, {0, 130}, {1080, 260}, {1, 1, 1, 1});
    auto wall = [](const char* name, glm::vec3 at) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().Position(at);
        return &object->GetTransform();
    };
    // The starting places show which coordinates the framing may touch. Side walls keep y and z
    // and move in x, the end walls give up all three of their sevens, and the match point changes
    // only in z.
    engine::Transform* left = wall("Left", {-1, 3, 0.5f});
    engine::Transform* right = wall("Right", {1, 2, -0.5f});
    engine::Transform* topWall = wall("TopWall", {7, 7, 7});
    engine::Transform* bottomWall = wall("BottomWall", {7, 7, 7});
    engine::Transform* matchPoint = wall("MatchPoint", {0.3f, 1.5f, 9});

    GameObject* holder = GameObject::Create("BorderAdaptor");
    // The holder is inactive while the references are set, so the adaptor does not start with null
    // ones. Activating it does the framing at once, as the checks below follow without a frame
    // being run.
    holder->SetActive(false);
    auto* border = holder->AddComponent<BorderAdaptor>();
    border->Leftboard = left;
    border->Rightboard = right;
    border->TopBorder = topWall;
    border->BottomBorder = bottomWall;
    border->MatchPoint = matchPoint;
    border->TopbannerUI = &engine::RectTransform::Of(top->GetGameObject());
    border->BottomUI = &engine::RectTransform::Of(bottom->GetGameObject());
    holder->SetActive(true);

    auto expect = [](glm::vec3 actual, glm::vec3 expected, const char* what) {
        EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
        EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
        EXPECT_NEAR(actual.z, expected.z, 1e-3f) << what;
    };
    expect(left->Position(), {c.left, 3, 0.5f}, "left wall");
    expect(right->Position(), {-c.left, 2, -0.5f}, "right wall");
    expect(topWall->Position(), {0, -0.2f, c.top}, "top wall");
    expect(bottomWall->Position(), {0, -0.2f, c.bottom}, "bottom wall");
    expect(matchPoint->Position(), {0.3f, 1.5f, c.matchPointZ}, "match point");
    const PlayField& field = PlayField::Current();
    // The field is the space inside the walls, so the offsets that pushed the walls outwards are
    // taken off again. At 9 : 16 that gives -4.7625 + 1.95 = -2.8125, the view's left edge.
    EXPECT_NEAR(field.left, c.left + BorderAdaptor::kSideOffset, 1e-3f);
    EXPECT_NEAR(field.right, -c.left - BorderAdaptor::kSideOffset, 1e-3f);
    EXPECT_NEAR(field.top, c.top - BorderAdaptor::kEndOffset, 1e-3f);
    EXPECT_NEAR(field.bottom, c.bottom + BorderAdaptor::kEndOffset, 1e-3f);
    // The current field is shared state, so switching the adaptor off has to clear it or later
    // code would read stale bounds.
    holder->SetActive(false);
    EXPECT_FALSE(PlayField::Current().Bounded()) << "the field goes with the framing";
}

// At 1080 x 1920 the view is 10 high around z = 0.9, from -4.1 to 5.9, and 5 * 0.5625 = 2.8125 to
// each side. The left wall is 1.95 further out, at -4.7625. The top bar covers 220 / 1920 * 10 =
// 1.145833, so the top wall is at 5.9 - 1.145833 + 1.6 = 6.354167. The bottom bar's centre line is
// at -4.1 + 0.677083 = -3.422917, and the match point lies 2.35 beyond it.
INSTANTIATE_TEST_SUITE_P(Aspects, BorderAdaptorTest,
                         ::testing::Values(FramingCase{"NineBySixteen", 1080, 1920, -4.7625f, 6.354167f,
                                                       -4.345833f, -1.072917f},
                                           FramingCase{"NineByNineteenAndAHalf", 1080, 2340, -4.257692f,
                                                       6.559829f, -4.588889f, -1.194444f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class NotchTest : public ::testing::Test {
  protected:
    // The callback's results are static and would leak into the next test. Clearing the handler
    // matters most, because a test may have set one that refers to its own local variable.
    ~NotchTest() override {
        NotchScreenCallback::SafeArea = {};
        NotchScreenCallback::HasNotch = false;
        NotchScreenCallback::OnSafeAreaReady = nullptr;
    }
};

TEST_F(NotchTest, WithoutANotchTheSafeAreaIsTheScreensOwn) {
    engine::Screen::SetSafeArea({0, 40, 1080, 1800});
    // The insets are not zero on purpose: with no notch reported they must leave no trace in the
    // area.
    NotchScreenCallback{}.onResult(false, {10, 20, 30, 40});
    EXPECT_FALSE(NotchScreenCallback::HasNotch);
    const engine::Rect area = AnroidNotchScreen::SafeArea();
    // The area has already been copied, so the screen can be reset before the checks and stays
    // clean even if they fail.
    engine::Screen::SetSafeArea({});
    EXPECT_EQ(area.y, 40);
    EXPECT_EQ(area.height, 1800);
}

struct NotchCase {
    const char* name;
    NotchScreen answer;
    engine::Rect expected;
};

void PrintTo(const NotchCase& c, std::ostream* out) {
    *out << c.name << " (insets " << c.answer.left << ", " << c.answer.right << ", " << c.answer.top << ", "
         << c.answer.bottom << ")";
}

// Takes the clean-up of the static state from NotchTest and adds the parameter, which a plain
// fixture lacks.
class NotchAnswerTest : public NotchTest, public ::testing::WithParamInterface<NotchCase> {};

TEST_P(NotchAnswerTest, TheAnswerGivesTheSafeArea) {
    // Starts out empty, so if the handler were not called the width of 0 would fail against the
    // expected one.
    engine::Rect reported{};
    NotchScreenCallback::OnSafeAreaReady = [&reported](const engine::Rect& area) { reported = area; };
    NotchScreenCallback{}.onResult(true, GetParam().answer);
    const engine::Rect expected = GetParam().expected;
    // The stored area, the one asked for afterwards and the one handed to the listener must agree.
    for (const engine::Rect& area :
         {NotchScreenCallback::SafeArea, AnroidNotchScreen::SafeArea(), reported}) {
        EXPECT_EQ(area.x, expected.x);
        EXPECT_EQ(area.y, expected.y);
        EXPECT_EQ(area.width, expected.width);
        EXPECT_EQ(area.height, expected.height);
    }
}

// Insets of 12, 24, 36, 48 give an area that starts at (24, 48) and measures 1080 - 24 = 1056 by
// 1920 - 48 = 1872. In the first case the lone 80 leaves the whole screen. Both rely on the screen
// being 1080 x 1920.
INSTANTIATE_TEST_SUITE_P(Answers, NotchAnswerTest,
                         ::testing::Values(NotchCase{"NoTopInset", {0, 0, 0, 80}, {0, 0, 1080, 1920}},
                                           NotchCase{"AllInsets", {12, 24, 36, 48}, {24, 48, 1056, 1872}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The zone's collider, its start panel and blocker, and the opener over them.
class StageInitialEffectTest : public ::testing::Test {
  protected:
    // The effect is added to an inactive holder and wired before it is switched on, so it starts
    // with its panel, blocker and collider in place.
    StageInitialEffectTest() {
        zone = GameObject::Create("MatchPanel");
        zone->GetTransform().Position({0, 1.5f, -2.5f});
        collider = zone->AddComponent<engine::CapsuleCollider>();
        panel = GameObject::Create("InitColliderPanel");
        panel->GetTransform().Position({0, -1, -2.5f});
        blocker = GameObject::Create("MatchPanelBlocker");
        blocker->GetTransform().Position({0, 1.5f, -2.5f});
        GameObject* holder = GameObject::Create("StageInitialEffect");
        holder->SetActive(false);
        effect = holder->AddComponent<StageInitialEffect>();
        effect->InitColliderPanel = panel;
        effect->MatchPanelBlocker = blocker;
        effect->MatchPanelCollider = collider;
        // Counts the calls, so tests can tell a tutorial hidden once from one not hidden or hidden
        // twice.
        effect->tutorial = [this] { ++tutorialHidden; };
        holder->SetActive(true);
    }

    engine::Runtime runtime;
    GameObject* zone = nullptr;
    GameObject* panel = nullptr;
    GameObject* blocker = nullptr;
    engine::CapsuleCollider* collider = nullptr;
    StageInitialEffect* effect = nullptr;
    int tutorialHidden = 0;
};

// Without a call to Init the first frame opens the zone with no sweep and leaves the tutorial
// alone. Activation by itself opens nothing, as the check before the step shows.
TEST_F(StageInitialEffectTest, FirstFrameOpensTheZoneAtOnce) {
    EXPECT_FALSE(collider->IsTrigger());
    runtime.Step();
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(blocker->ActiveSelf());
    EXPECT_EQ(tutorialHidden, 0);

    effect->Deactive();
    EXPECT_EQ(tutorialHidden, 1) << "an open zone only hides the tutorial";
    EXPECT_FALSE(panel->ActiveSelf());

    // Shuts the zone again and brings both panels back, with the blocker at its starting z, so the
    // opening can be played anew.
    effect->Reset();
    EXPECT_FALSE(collider->IsTrigger());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_FLOAT_EQ(blocker->GetTransform().Position().z, -2.5f);
}

// Calling Init first replaces the instant opening with the timed one. The checks sample it at
// about 0.55, 1.25, 1.65 and 3.65 seconds, the sum of the advances plus one frame.
TEST_F(StageInitialEffectTest, InitBeforeTheFirstFrameSweepsThenOpens) {
    effect->Init();
    runtime.Step();
    EXPECT_FALSE(collider->IsTrigger()) << "the zone stays shut while the panels sweep";
    runtime.Advance(0.55);
    // The panel started at y = -1, so by now it has sunk by 3.
    EXPECT_NEAR(panel->GetTransform().Position().y, -4, 1e-3f);
    runtime.Advance(0.7); // the blocker's sweep forward ends at 1.3 s
    // The goal is -2.5 + 3.5 = 1.0. The wider tolerance is needed because the sample comes shortly
    // before the sweep ends.
    EXPECT_NEAR(blocker->GetTransform().Position().z, 1.0f, 0.05f) << "the blocker has swept 3.5 forward";
    runtime.Advance(0.4);
    EXPECT_NEAR(blocker->GetTransform().Position().z, -2.5f, 1e-3f);
    // The blocker is back where it began, yet the zone must remain shut until the sequence has
    // finished.
    EXPECT_FALSE(collider->IsTrigger());
    runtime.Advance(2.0);
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(blocker->ActiveSelf());
    EXPECT_EQ(tutorialHidden, 1);
}

// The level scene over the packaged content at a stage and screen size.
class MainSceneTest : public ::testing::Test {
  protected:
    // The body runs before the members are destroyed, so the global instance stops pointing at
    // resources while they still exist.
    ~MainSceneTest() override {
        engine::Resources::SetInstance(nullptr);
        engine::Screen::SetSize(1080, 1920);
    }

    // Screen, seed, resources and stage are all set before the scene is loaded, because building
    // it may depend on them. The fixed seed makes random choices repeat from run to run.
    void Load(int stage, int width = 1080, int height = 1920, int seed = 7) {
        engine::Screen::SetSize(width, height);
        engine::Random::Seed(seed);
        engine::Resources::SetInstance(&resources);
        settings->SetInt(StageManager::StageKey, stage);
        runtime.RegisterScene("Main", [this](engine::Scene& scene) { BuildMainScene(scene, context); });
        runtime.LoadScene("Main");
    }

    // The inner face of a part of the box along an axis (side: which face, +1 or -1).
    static float Face(const char* part, int axis, float side) {
        // Takes the part as a unit box scaled to size, so half the scale leads from its centre to
        // a face. A wall centred at 5 with a scale of 2 has its face for side -1 at 4.
        const engine::Transform& t = GameObject::Find(std::string("Box/") + part)->GetTransform();
        return t.Position()[axis] + side * t.LossyScale()[axis] / 2;
    }

    engine::Runtime runtime;
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    std::unique_ptr<engine::SettingsStore> settings = engine::SettingsStore::InMemory();
    // Built from the two members above it, so it has to be declared after them.
    GameContext context{*settings, resources};
};

struct ShapeCase {
    const char* name;
    int width, height;      // the screen the scene is built on
    int resizedW, resizedH; // and the one it is resized to (0: none)
};

// Adds the shape parameter to the scene fixture, so tests without one can go on using
// MainSceneTest directly.
class MainSceneShapeTest : public MainSceneTest, public ::testing::WithParamInterface<ShapeCase> {};

// On screen, the walls' inner faces meet the view's sides and the bars' inner edges, so the field
// between them is exactly what is seen between the bars, on every shape and after a resize.
TEST_P(MainSceneShapeTest, TheWallsMeetTheBarsInnerEdgesOnScreen) {
    const ShapeCase c = GetParam();
    Load(2, c.width, c.height);
    // One frame settles the framing for the first shape. After a resize another is needed, as the
    // walls follow the new size while a frame runs.
    runtime.Step();
    if (c.resizedW > 0) {
        engine::Screen::SetSize(c.resizedW, c.resizedH);
        runtime.Step();
    }
    const engine::Camera* camera = engine::Camera::Main();
    const float floorY = BorderAdaptor::kFloorPlaneY;
    // World points are projected from the floor plane, so that walls can be compared with bars in
    // pixels.
    auto screenY = [camera, floorY](float z) { return camera->WorldToScreenPoint({0, floorY, z}).y; };
    auto screenX = [camera, floorY](float x) { return camera->WorldToScreenPoint({x, floorY, 0}).x; };
    // Screen rectangles have their origin at the bottom left, so y is a bar's lower edge and y
    // plus height its upper one.
    const engine::Rect top = engine::RectTransform::Of(*GameObject::Find("Canvas/TopBar")).ScreenRect();
    const engine::Rect bottom = engine::RectTransform::Of(*GameObject::Find("Canvas/BottomBar")).ScreenRect();
    // Axis 2 is z and axis 0 is x. The side is the one that looks into the box: -1 for the top and
    // right walls, +1 for the bottom and left ones.
    const float topFace = Face("WallTop", 2, -1), bottomFace = Face("WallBottom", 2, 1);
    const float leftFace = Face("WallLeft", 0, 1), rightFace = Face("WallRight", 0, -1);
    EXPECT_NEAR(screenY(topFace), top.y, 0.5f) << "top wall on the top bar's lower edge";
    EXPECT_NEAR(screenY(bottomFace), bottom.y + bottom.height, 0.5f)
        << "bottom wall on the bottom bar's upper edge";
    EXPECT_NEAR(screenX(leftFace), 0, 0.5f);
    EXPECT_NEAR(screenX(rightFace), engine::Screen::Width(), 0.5f);
    EXPECT_NEAR(top.y + top.height, engine::Screen::Height(), 0.5f) << "the top bar is on screen";
    EXPECT_NEAR(bottom.y, 0, 0.5f);

    const PlayField& field = PlayField::Current();
    EXPECT_NEAR(field.top, topFace, 1e-3f);
    EXPECT_NEAR(field.bottom, bottomFace, 1e-3f);
    EXPECT_NEAR(field.left, leftFace, 1e-3f);
    EXPECT_NEAR(field.right, rightFace, 1e-3f);
    // The bound comes to 6 + 0.6 = 6.6 units between the side walls.
    EXPECT_GE(field.right - field.left, 2 * 3.0f + 2 * 0.3f) << "the widest grid fits across";
    EXPECT_GE(field.top - field.bottom, 7.5f) << "no shape makes the field shallower than at 9 : 16";

    // The hole lies in the field, its rim clear of the bottom bar, and the match point in front of it.
    const glm::vec3 hole = GameObject::Find("Hole")->GetTransform().Position();
    const float rim = GameObject::Find("Hole/Rim")->GetTransform().LossyScale().x / 2;
    // The rim's radius is half its scale. The small allowance lets the rim touch the wall's face
    // without failing on rounding.
    EXPECT_GE(hole.z - rim, bottomFace - 1e-3f);
    EXPECT_GT(GameObject::Find("MatchPoint")->GetTransform().Position().z, hole.z);
}

// A resized size of 0 x 0 skips the resize. The last two start at 9 : 16 and turn into a narrower
// and a wider shape, which catches framing done only at the start. The names become part of the
// test names, so they must be plain letters and digits.
INSTANTIATE_TEST_SUITE_P(Shapes, MainSceneShapeTest,
                         ::testing::Values(ShapeCase{"NineByTwentyOne", 1080, 2520, 0, 0},
                                           ShapeCase{"NineBySixteen", 1080, 1920, 0, 0},
                                           ShapeCase{"ThreeByFour", 1440, 1920, 0, 0},
                                           ShapeCase{"Window", 540, 960, 0, 0},
                                           ShapeCase{"ResizedTaller", 1080, 1920, 900, 2100},
                                           ShapeCase{"ResizedWider", 1080, 1920, 1200, 1600}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// Played for three seconds, a level's items settle inside the walls and inside the field.
TEST_F(MainSceneTest, ALevelsItemsSettleInsideTheField) {
    Load(39);
    runtime.Advance(3.0);

    const std::shared_ptr<Level> level = StageManager::Instance().CurrentStage();
    // Stops here if the stage did not load, since the counting below goes through the pointer.
    ASSERT_TRUE(level && level->Playable());
    size_t expected = 0;
    // An entry with a count of 3 adds three items. Containers are left out because they are not
    // among the board items compared below.
    for (const auto& entry : level->board)
        expected += entry->IsContainer() ? 0 : static_cast<size_t>(entry->count);
    for (const GoalList& group : level->goals)
        for (const auto& entry : group)
            expected += entry->IsContainer() ? 0 : static_cast<size_t>(entry->count);
    const std::vector<ObjectItem*> items = GeneratorObject::Instance().BoardItems();
    EXPECT_EQ(items.size(), expected);
    // Keeps the checks on resting places from passing on a nearly empty board.
    EXPECT_GT(items.size(), 20u);

    const float left = Face("WallLeft", 0, 1), right = Face("WallRight", 0, -1);
    const float top = Face("WallTop", 2, -1), bottom = Face("WallBottom", 2, 1);
    const float floor = Face("Floor", 1, 1);
    const engine::Camera* camera = engine::Camera::Main();
    // Half the view's width is the orthographic size times the aspect, and the camera looks at x =
    // 0, so the left wall mirrors the right.
    EXPECT_NEAR(right, camera->OrthographicSize() * camera->Aspect(), 1e-3f)
        << "walls sit on the view's edges";
    EXPECT_NEAR(left, -right, 1e-3f);
    for (const ObjectItem* item : items) {
        const glm::vec3 p = item->GetTransform().Position();
        EXPECT_TRUE(PlayField::Current().Contains(p)) << item->Id() << " rests outside the field";
        EXPECT_GT(p.y, floor);
        // An item still above this height after three seconds is stuck or in the air, even if it
        // lies within the field seen from above.
        EXPECT_LT(p.y, 4.0f) << item->Id() << " should have come to rest in the pile";
    }

    const GameObject* matchPoint = GameObject::Find("MatchPoint");
    ASSERT_NE(matchPoint, nullptr);
    EXPECT_EQ(matchPoint->Layer(), engine::Layers::IgnoreRaycast);
    const engine::Rect bar = engine::RectTransform::Of(*GameObject::Find("Canvas/BottomBar")).ScreenRect();
    // Takes the bar's centre from pixels back to the world, where only z matters. The match point
    // is tied to this line and not to the wall, so it keeps its distance on any screen shape.
    const float barLine = camera->ScreenToWorldPoint({bar.Center(), 1}).z;
    EXPECT_NEAR(matchPoint->GetTransform().Position().z, barLine + BorderAdaptor::kMatchPointOffset, 1e-3f)
        << "the match point keeps to the bottom bar's centre line";
    EXPECT_LT(barLine, bottom);
    // By now the opening has run its course, so items can pass into the zone.
    EXPECT_TRUE(GameObject::Find("MatchPanel")->GetComponent<engine::CapsuleCollider>()->IsTrigger());
    // A throw's ray from the pile towards the hole meets the match point before the zone's volume.
    const glm::vec3 hole = GameObject::Find("Hole")->GetTransform().Position();
    // Start and aim share the height 2.5, so the rays run level. The three starts come from the
    // middle, the left and the right of the pile.
    for (const glm::vec3 from :
         {glm::vec3(0, 2.5f, 2), glm::vec3(-2.5f, 2.5f, 3), glm::vec3(2, 2.5f, 0.5f)}) {
        const glm::vec3 towards = glm::normalize(glm::vec3(hole.x, 2.5f, hole.z) - from);
        engine::RaycastHit hit;
        // The mask limits the ray to the layer the match point is on. A miss has to stop the test,
        // because the collider is read on the next line.
        ASSERT_TRUE(engine::Physics::Raycast(from, towards, hit, 100,
                                             engine::Layers::Mask(engine::Layers::IgnoreRaycast)));
        EXPECT_EQ(hit.collider->GetGameObject().Name(), "MatchPoint");
    }
    EXPECT_NE(GameObject::Find("Hole/DoorLeft"), nullptr);
    EXPECT_NE(GameObject::Find("Hole/DoorRight"), nullptr);
    (void)top;
}

} // namespace
} // namespace game
