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
#include "game/board/StageInitialEffect.h"
#include "game/board/UIAdaptor.h"
#include "game/data/StageManager.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/SceneBuilders.h"
#include "game/scenes/SceneKit.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using engine::GameObject;

// Restores the pretend screen after a test has changed its size.
class ScreenSize {
  public:
    ScreenSize(int width, int height) { engine::Screen::SetSize(width, height); }
    ~ScreenSize() { engine::Screen::SetSize(1080, 1920); }
    ScreenSize(const ScreenSize&) = delete;
    ScreenSize& operator=(const ScreenSize&) = delete;
};

struct FramingCase {
    const char* name;
    int width, height;
    float left;        // x of the left wall
    float top;         // z of the top wall
    float bottom;      // z of the bottom wall
    float matchPointZ; // z of the match point
};

void PrintTo(const FramingCase& c, std::ostream* out) { *out << c.name << " (" << c.width << " x " << c.height << ")"; }

class BorderAdaptorTest : public ::testing::TestWithParam<FramingCase> {};

// A camera of size 5 over (0, 20, 0.9), a 220-unit top bar and a 260-unit bottom bar; the
// expected places are worked out by hand from the screen's shape.
TEST_P(BorderAdaptorTest, WallsAndMatchPointFollowTheViewAndTheBars) {
    const FramingCase c = GetParam();
    ScreenSize screen(c.width, c.height);
    engine::Runtime runtime;
    kit::TopDownCamera({0, 0, 0, 1})->OrthographicSize(5);
    GameObject& canvas = kit::RootCanvas("Canvas")->GetGameObject();
    engine::Image* top = kit::Panel(canvas, "Top", {0.5f, 1}, {0, -110}, {1080, 220}, {1, 1, 1, 1});
    engine::Image* bottom = kit::Panel(canvas, "Bottom", {0.5f, 0}, {0, 130}, {1080, 260}, {1, 1, 1, 1});
    auto wall = [](const char* name, glm::vec3 at) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform().Position(at);
        return &object->GetTransform();
    };
    engine::Transform* left = wall("Left", {-1, 3, 0.5f});
    engine::Transform* right = wall("Right", {1, 2, -0.5f});
    engine::Transform* topWall = wall("TopWall", {7, 7, 7});
    engine::Transform* bottomWall = wall("BottomWall", {7, 7, 7});
    engine::Transform* matchPoint = wall("MatchPoint", {0.3f, 1.5f, 9});

    GameObject* holder = GameObject::Create("BorderAdaptor");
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
}

INSTANTIATE_TEST_SUITE_P(Aspects, BorderAdaptorTest,
                         ::testing::Values(FramingCase{"NineBySixteen", 1080, 1920, -4.7625f, 6.927083f, -5.022917f,
                                                       -1.072917f},
                                           FramingCase{"NineByNineteenAndAHalf", 1080, 2340, -4.257692f, 7.029915f,
                                                       -5.144444f, -1.194444f}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

class NotchTest : public ::testing::Test {
  protected:
    ~NotchTest() override {
        NotchScreenCallback::SafeArea = {};
        NotchScreenCallback::HasNotch = false;
        NotchScreenCallback::OnSafeAreaReady = nullptr;
    }
};

TEST_F(NotchTest, WithoutANotchTheSafeAreaIsTheScreensOwn) {
    engine::Screen::SetSafeArea({0, 40, 1080, 1800});
    NotchScreenCallback{}.onResult(false, {10, 20, 30, 40});
    EXPECT_FALSE(NotchScreenCallback::HasNotch);
    const engine::Rect area = AnroidNotchScreen::SafeArea();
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

class NotchAnswerTest : public NotchTest, public ::testing::WithParamInterface<NotchCase> {};

TEST_P(NotchAnswerTest, TheAnswerGivesTheSafeArea) {
    engine::Rect reported{};
    NotchScreenCallback::OnSafeAreaReady = [&reported](const engine::Rect& area) { reported = area; };
    NotchScreenCallback{}.onResult(true, GetParam().answer);
    const engine::Rect expected = GetParam().expected;
    for (const engine::Rect& area : {NotchScreenCallback::SafeArea, AnroidNotchScreen::SafeArea(), reported}) {
        EXPECT_EQ(area.x, expected.x);
        EXPECT_EQ(area.y, expected.y);
        EXPECT_EQ(area.width, expected.width);
        EXPECT_EQ(area.height, expected.height);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, NotchAnswerTest,
                         ::testing::Values(NotchCase{"NoTopInset", {0, 0, 0, 80}, {0, 0, 1080, 1920}},
                                           NotchCase{"AllInsets", {12, 24, 36, 48}, {24, 48, 1056, 1872}}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

struct AdaptCase {
    const char* name;
    UIAdaptor::MatchModel mode;
    int width, height;
    glm::vec2 expected; // from (100, 200) at the reference 1080 x 1920
};

void PrintTo(const AdaptCase& c, std::ostream* out) { *out << c.name << " (" << c.width << " x " << c.height << ")"; }

class UIAdaptorTest : public ::testing::TestWithParam<AdaptCase> {};

TEST_P(UIAdaptorTest, RescalesTheAnchoredPosition) {
    const AdaptCase c = GetParam();
    ScreenSize screen(c.width, c.height);
    engine::Runtime runtime;
    GameObject& canvas = kit::RootCanvas("Canvas")->GetGameObject();
    engine::Image* element = kit::Panel(canvas, "Element", {0.5f, 0.5f}, {100, 200}, {50, 50}, {1, 1, 1, 1});
    element->GetGameObject().SetActive(false);
    element->GetGameObject().AddComponent<UIAdaptor>()->Mode = c.mode;
    element->GetGameObject().SetActive(true);
    const glm::vec2 position = engine::RectTransform::Of(element->GetGameObject()).AnchoredPosition();
    EXPECT_NEAR(position.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(position.y, c.expected.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UIAdaptorTest,
    ::testing::Values(AdaptCase{"WidthOnATallScreen", UIAdaptor::MatchModel::Width, 1080, 2400, {80, 200}},
                      AdaptCase{"WidthOnAShortScreen", UIAdaptor::MatchModel::Width, 720, 1280, {120, 200}},
                      AdaptCase{"HeightOnANarrowScreen", UIAdaptor::MatchModel::Height, 720, 1280, {100, 200}},
                      AdaptCase{"HeightOnAWideScreen", UIAdaptor::MatchModel::Height, 1440, 2560, {100, 150}},
                      AdaptCase{"Both", UIAdaptor::MatchModel::WidthAndHeight, 720, 1280, {100, 200}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The zone's collider, its start panel and blocker, and the opener over them.
class StageInitialEffectTest : public ::testing::Test {
  protected:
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

    effect->Reset();
    EXPECT_FALSE(collider->IsTrigger());
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(blocker->ActiveSelf());
    EXPECT_FLOAT_EQ(blocker->GetTransform().Position().z, -2.5f);
}

TEST_F(StageInitialEffectTest, InitBeforeTheFirstFrameSweepsThenOpens) {
    effect->Init();
    runtime.Step();
    EXPECT_FALSE(collider->IsTrigger()) << "the zone stays shut while the panels sweep";
    runtime.Advance(0.55);
    EXPECT_NEAR(panel->GetTransform().Position().y, -4, 1e-3f);
    runtime.Advance(0.7); // the blocker's sweep forward ends at 1.3 s
    EXPECT_NEAR(blocker->GetTransform().Position().z, 1.0f, 0.05f) << "the blocker has swept 3.5 forward";
    runtime.Advance(0.4);
    EXPECT_NEAR(blocker->GetTransform().Position().z, -2.5f, 1e-3f);
    EXPECT_FALSE(collider->IsTrigger());
    runtime.Advance(2.0);
    EXPECT_TRUE(collider->IsTrigger());
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_FALSE(blocker->ActiveSelf());
    EXPECT_EQ(tutorialHidden, 1);
}

// The level scene over the packaged content, played for three seconds.
TEST(MainSceneTest, ALevelsItemsSettleInsideTheWalls) {
    engine::Runtime runtime;
    engine::Random::Seed(7);
    engine::Resources resources(HH_TEST_CONTENT_DIR);
    engine::Resources::SetInstance(&resources);
    auto settings = engine::SettingsStore::InMemory();
    settings->SetInt(StageManager::StageKey, 39);
    GameContext context(*settings, resources);
    runtime.RegisterScene("Main", [&context](engine::Scene& scene) { BuildMainScene(scene, context); });
    runtime.LoadScene("Main");
    runtime.Advance(3.0);

    const std::shared_ptr<Level> level = StageManager::Instance().CurrentStage();
    ASSERT_TRUE(level && level->Playable());
    size_t expected = 0;
    for (const auto& entry : level->board)
        expected += entry->IsContainer() ? 0 : static_cast<size_t>(entry->count);
    for (const GoalList& group : level->goals)
        for (const auto& entry : group)
            expected += entry->IsContainer() ? 0 : static_cast<size_t>(entry->count);
    const std::vector<ObjectItem*> items = GeneratorObject::Instance().BoardItems();
    EXPECT_EQ(items.size(), expected);
    EXPECT_GT(items.size(), 20u);

    auto face = [](const char* wall, int axis, float side) {
        const engine::Transform& t = GameObject::Find(std::string("Box/") + wall)->GetTransform();
        return t.Position()[axis] + side * t.LossyScale()[axis] / 2;
    };
    const float left = face("WallLeft", 0, 1), right = face("WallRight", 0, -1);
    const float top = face("WallTop", 2, -1), bottom = face("WallBottom", 2, 1);
    const float floor = face("Floor", 1, 1);
    const engine::Camera* camera = engine::Camera::Main();
    EXPECT_NEAR(right, camera->OrthographicSize() * camera->Aspect(), 1e-3f) << "walls sit on the view's edges";
    EXPECT_NEAR(left, -right, 1e-3f);
    for (const ObjectItem* item : items) {
        const glm::vec3 p = item->GetTransform().Position();
        EXPECT_GT(p.x, left);
        EXPECT_LT(p.x, right);
        EXPECT_GT(p.z, bottom);
        EXPECT_LT(p.z, top);
        EXPECT_GT(p.y, floor);
        EXPECT_LT(p.y, 4.0f) << item->Id() << " should have come to rest in the pile";
    }

    const GameObject* matchPoint = GameObject::Find("MatchPoint");
    ASSERT_NE(matchPoint, nullptr);
    EXPECT_EQ(matchPoint->Layer(), engine::Layers::IgnoreRaycast);
    EXPECT_NEAR(matchPoint->GetTransform().Position().z, bottom + BorderAdaptor::kMatchPointOffset, 1e-3f);
    EXPECT_TRUE(GameObject::Find("MatchPanel")->GetComponent<engine::CapsuleCollider>()->IsTrigger());
    // A throw's ray from the pile towards the hole meets the match point before the zone's volume.
    const glm::vec3 hole = GameObject::Find("Hole")->GetTransform().Position();
    for (const glm::vec3 from : {glm::vec3(0, 2.5f, 2), glm::vec3(-2.5f, 2.5f, 3), glm::vec3(2, 2.5f, 0.5f)}) {
        const glm::vec3 towards = glm::normalize(glm::vec3(hole.x, 2.5f, hole.z) - from);
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(from, towards, hit, 100, engine::Layers::Mask(engine::Layers::IgnoreRaycast)));
        EXPECT_EQ(hit.collider->GetGameObject().Name(), "MatchPoint");
    }
    EXPECT_NE(GameObject::Find("Hole/DoorLeft"), nullptr);
    EXPECT_NE(GameObject::Find("Hole/DoorRight"), nullptr);
    engine::Resources::SetInstance(nullptr);
}

} // namespace
} // namespace game
