/*
 * Drives one item through a finger's press, hold and release, and through the limits around it:
 * world bounds, drag area, speed samples and UI elements lying over it. Tests that need a real
 * press feed the pointer at the item's screen point and step a frame before looking; the throw and
 * sampling tests start from HeldItem and call the item's methods directly. The phases are read
 * from state the item exposes: its drag and raise flags, lastVelocity, the collider triggers and
 * the body's gravity and kinematic switches. A release is judged by the velocity and flags it
 * leaves behind.
 */
#include "tests/game/board/ItemFixture.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <string>
#include <vector>

namespace board_test {
namespace {

using engine::Input;
using engine::PointerPhase;
using game::ObjectItem;

// An item without colliders fails for either value, so a check cannot pass merely because there
// was nothing to look at. A mix of triggers and solids fails both ways as well.
bool AllTriggers(const ObjectItem& item, bool trigger) {
    for (const engine::Collider* collider : item.Colliders())
        if (collider->IsTrigger() != trigger)
            return false;
    return !item.Colliders().empty();
}

using ObjectItemDragTest = ItemFixture;

TEST_F(ObjectItemDragTest, HeldStillTheRaiseEndsWithinItsTimeAndReleaseDropsWithThePush) {
    ObjectItem* item = SpawnItem({0.6f, 0.3f, 1.2f});
    Step(30); // settle on the floor
    ASSERT_FALSE(item->isDraging);
    const glm::vec3 start = item->GetTransform().Position();

    Input::FeedPointer(PointerPhase::Down, ScreenPoint(start), 0);
    Step();
    ASSERT_TRUE(item->isDraging);
    ASSERT_TRUE(item->isRaising);
    EXPECT_TRUE(AllTriggers(*item, true));
    const double pressed = Now() - kFrame; // the press came in at the start of this frame

    // The result is used as a time on the same clock as Now(), so the check for at least 0 has to
    // come before it is compared with the press.
    const double ended = StepUntil([&] { return !item->isRaising; }, 1.0);
    ASSERT_GE(ended, 0);
    // The end of the raise only shows at a frame boundary, hence one frame of slack; the 1e-4
    // absorbs rounding.
    EXPECT_LE(ended - pressed, ObjectItem::kRaiseDuration + kFrame + 1e-4);
    Step(); // the last move lands with the next physics step
    // Straight down from the finger, on the drag plane.
    ExpectNear(item->GetTransform().Position(), {start.x, item->touchHeight, start.z}, 0.08f);

    // Counted from the press, not from the end of the raise, so this check does not shift with the
    // time the raise took.
    StepUntil([&] { return Now() - pressed >= 0.21; }, 1.0);
    ExpectNear(item->GetTransform().LocalScale(), item->localeScale * ObjectItem::kBaseZoom * 1.5f, 1e-3f);
    EXPECT_FALSE(item->rigidBody->UseGravity());

    Input::FeedPointer(PointerPhase::Up, ScreenPoint(start), 0);
    Step();
    EXPECT_FALSE(item->isDraging);
    EXPECT_FALSE(item->IsMatch());
    EXPECT_TRUE(item->rigidBody->UseGravity());
    EXPECT_TRUE(AllTriggers(*item, false));
    // The step above handles the release and also runs physics, so the fall seen here is the push
    // of -10 plus one frame of gravity.
    const float gravityStep = engine::Physics::Gravity().y * kFrame;
    EXPECT_NEAR(item->rigidBody->Velocity().y, -10 + gravityStep, 0.05f);
    EXPECT_NEAR(item->rigidBody->Velocity().x, 0, 1e-3f);
    Step(15);
    ExpectNear(item->GetTransform().LocalScale(), item->LocaleScale(), 1e-3f);
}

// One throw, given by the time it would need to the hole instead of by a speed. That keeps a case
// on its side of the limit however far the held item is from the hole.
struct ThrowCase {
    std::string name;
    glm::vec3 direction;
    float secondsToHole; // sets the speed: distance to the hole / this
    bool holeSet;
    bool flies;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ThrowCase; without it a failing case is printed as raw bytes.
void PrintTo(const ThrowCase& c, std::ostream* out) {
    *out << c.name << " (direction " << c.direction.x << ", " << c.direction.y << ", " << c.direction.z
         << "; " << c.secondsToHole << " s to the hole" << (c.holeSet ? "" : "; no hole")
         << (c.flies ? "; flies)" : ")");
}

class ThrowTest : public ObjectItemDragTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowTest, ReleaseFliesIntoTheHoleOnlyWhenAimedAtTheMatchPointAndFastEnough) {
    const ThrowCase& c = GetParam();
    if (!c.holeSet)
        game::MonoUtils::HoleTarget = nullptr;
    const glm::vec3 from{0, 2.5f, 0};
    ObjectItem* item = HeldItem(from);
    const glm::vec3 position = item->GetTransform().Position();
    // With the hole 7 units away, 1.4 s gives a speed of 5 and 1.6 s gives 4.375.
    const float speed = glm::distance(position, kHolePosition) / c.secondsToHole;
    const glm::vec3 throwVelocity = glm::normalize(c.direction) * speed;
    // The older sample runs the opposite way to a throw at the hole, so a release that averaged
    // the samples or read the first one would end with another velocity.
    item->lastVelocity = {glm::vec3(0, 0, 5), throwVelocity}; // the newest sample is the throw

    item->DragRelease();

    // Samples left over from this release could otherwise leak into the next drag's throw.
    EXPECT_TRUE(item->lastVelocity.empty());
    EXPECT_EQ(item->IsMatch(), c.flies);
    EXPECT_FALSE(item->IsAutoMerge()); // a throw counts like a hand drop, not a magnet
    if (c.flies) {
        EXPECT_TRUE(item->isDraging); // in its flight
        EXPECT_TRUE(item->rigidBody->IsKinematic());
        ExpectNear(item->placePos, kHolePosition, 1e-5f);
    } else {
        EXPECT_FALSE(item->rigidBody->IsKinematic());
        // A refused throw keeps its whole velocity and gets the same downward push of 10 as a
        // plain drop. No frame has been stepped since the release, so gravity adds nothing yet.
        ExpectNear(item->rigidBody->Velocity(), throwVelocity + glm::vec3(0, -10, 0), 1e-3f);
    }
}

// 1.4 s and 1.6 s bracket the time limit. The wide throw is fast enough but runs mostly along x,
// so its direction alone refuses it, and the last case is fast and straight but has no target.
INSTANTIATE_TEST_SUITE_P(Throws, ThrowTest,
                         ::testing::Values(ThrowCase{"QuickAtTheHole", {0, 0, -1}, 1.4f, true, true},
                                           ThrowCase{"SlowAtTheHole", {0, 0, -1}, 1.6f, true, false},
                                           ThrowCase{"QuickButWide", {1, 0, 0.2f}, 0.5f, true, false},
                                           ThrowCase{"QuickWithNoHole", {0, 0, -1}, 0.5f, false, false}),
                         [](const auto& param) { return param.param.name; });

TEST_F(ObjectItemDragTest, LeavingTheWorldBoundsPutsTheItemBackAboveTheContainer) {
    // Moved off the origin, so an item put back at the world origin or at its spawn point would be
    // noticed.
    container->GetTransform().Position({1.5f, 0, -1});
    // Each point leaves through a different side, one axis at a time, so a missing limit fails in
    // its own case.
    const std::vector<glm::vec3> outside = {{-10.5f, 3, 0}, {10.5f, 3, 0},  {0, -5.5f, 0},
                                            {0, 20.5f, 0},  {0, 3, -14.5f}, {0, 3, 14.5f}};
    for (const glm::vec3& where : outside) {
        SCOPED_TRACE(::testing::Message() << "at " << where.x << ", " << where.y << ", " << where.z);
        ObjectItem* item = SpawnItem({0, 1, 0});
        Step();
        // Kinematic and trigger, as in a drag: the return has to undo both, or the item would hang
        // above the container instead of falling in.
        item->rigidBody->IsKinematic(true);
        item->SetTrigger(true);
        item->rigidBody->Position(where);
        Step();
        ExpectNear(item->GetTransform().Position(), glm::vec3(1.5f, 8, -1), 1e-4f);
        EXPECT_FALSE(item->rigidBody->IsKinematic());
        EXPECT_TRUE(item->rigidBody->UseGravity());
        EXPECT_TRUE(AllTriggers(*item, false));
        ExpectNear(item->rigidBody->Velocity(), glm::vec3(0), 1e-5f);
        // All rounds end at the same return point, so the item is removed before the next one
        // arrives there.
        engine::Pool::Main().Despawn(&item->GetGameObject());
    }

    // After SetNoCollider the bounds no longer apply: at height 30, well above the 20.5 that sent
    // an item back before, this one must stay up.
    ObjectItem* shown = SpawnItem({0, 1, 0});
    shown->SetNoCollider();
    shown->rigidBody->Position({0, 30, 0});
    Step();
    EXPECT_GT(shown->GetTransform().Position().y, 20);
}

TEST_F(ObjectItemDragTest, SpeedSamplesKeepTheLastFiveAndSkipSamplesWithoutElapsedTime) {
    ObjectItem* item = HeldItem({0, 2.5f, 0});
    item->lastPosition = item->GetTransform().Position();
    item->lastPosTime = engine::Time::RealtimeSinceStartup();

    // The item has moved but no time has passed. Dividing by that zero would store an infinite
    // speed, so the sample must be dropped.
    item->rigidBody->Position({0.2f, 2.5f, 0});
    item->SampleSpeed(); // same instant as the press
    EXPECT_TRUE(item->lastVelocity.empty());

    std::vector<glm::vec3> expected;
    for (int i = 1; i <= 6; ++i) {
        Step();
        // Read from the item before SampleSpeed moves them on, since the expected speed is
        // measured from the previous sample.
        const glm::vec3 before = item->lastPosition;
        const double then = item->lastPosTime;
        const glm::vec3 now{0.2f * static_cast<float>(i + 1), 2.5f, -0.1f * static_cast<float>(i)};
        item->rigidBody->Position(now);
        item->SampleSpeed();
        expected.push_back((now - before) / static_cast<float>(engine::Time::RealtimeSinceStartup() - then));
        item->SampleSpeed(); // again in the same instant: ignored
    }
    ASSERT_EQ(item->lastVelocity.size(), 5u);
    // Six moves were sampled and five kept, so the oldest is gone: entry 0 matches expected[1] and
    // entry 4 matches expected[5].
    for (size_t i = 0; i < 5; ++i) {
        ASSERT_TRUE(std::isfinite(item->lastVelocity[i].x));
        ExpectNear(item->lastVelocity[i], expected[i + 1], 1e-3f);
    }
}

TEST_F(ObjectItemDragTest, TouchPointStaysInTheDragAreaAboveTheBottomLineSeenByTheCamera) {
    ObjectItem* item = SpawnItem({0, 0.3f, 0});
    const float o = camera->OrthographicSize();
    const float halfWidth = o * camera->Aspect();
    EXPECT_NEAR(item->safeArea.x, -halfWidth, 1e-5f);
    EXPECT_NEAR(item->safeArea.x + item->safeArea.width, halfWidth, 1e-5f);
    // The area is a rectangle on the floor, so its y and height run along world z. With an
    // orthographic size of 5 it reaches from -2.3 to 5.9.
    EXPECT_NEAR(item->safeArea.y, 2.7f - o, 1e-5f);
    EXPECT_NEAR(item->safeArea.y + item->safeArea.height, o + 0.9f, 1e-5f);

    // The camera line through the area's bottom edge on the floor, at the drag height.
    const float h = item->touchHeight;
    // Similar triangles: the camera line is followed down to height h only, which is (cameraY - h)
    // / cameraY of the way to the floor. From height 10 to a drag height of 2 that is 0.8 of the
    // way from the camera's z to the edge.
    const float bottomLine =
        kCameraPosition.z + (2.7f - o - kCameraPosition.z) * (kCameraPosition.y - h) / kCameraPosition.y;
    struct Case {
        glm::vec3 in, out;
    };
    // One point beyond each side, then one inside that must come back unchanged. Only the bottom
    // uses the projected line; the other sides clamp to the plain rectangle.
    const std::vector<Case> cases = {
        {{-5, h, 1}, {-halfWidth, h, 1}},       {{9, h, 1}, {halfWidth, h, 1}},
        {{0.5f, h, -6}, {0.5f, h, bottomLine}}, {{0.5f, h, 9}, {0.5f, h, o + 0.9f}},
        {{1, h, 0.5f}, {1, h, 0.5f}},
    };
    for (const Case& c : cases)
        ExpectNear(item->CheckSaveArea(c.in), c.out, 1e-4f);
}

struct BlockCase {
    std::string element;
    bool isPlay;
    bool blocks;
};

void PrintTo(const BlockCase& c, std::ostream* out) {
    *out << c.element << (c.isPlay ? " while playing" : " with the magnet")
         << (c.blocks ? ", blocks" : ", lets through");
}

class UiBlockTest : public ObjectItemDragTest, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(UiBlockTest, ElementsUnderTheFingerBlockPickingByTheirNames) {
    const BlockCase& c = GetParam();
    game::Utils::IsPlay = c.isPlay;
    engine::GameObject* canvasObject = engine::GameObject::Create("Canvas");
    canvasObject->AddComponent<engine::Canvas>()->RenderMode(engine::CanvasRenderMode::ScreenSpaceOverlay);
    canvasObject->AddComponent<engine::CanvasScaler>();
    engine::GameObject* element = engine::GameObject::Create(c.element, &canvasObject->GetTransform());
    element->AddComponent<engine::Image>();
    auto& rect = engine::RectTransform::Of(*element);
    // Stretched over the whole canvas, the element lies under the finger wherever the item has
    // settled.
    rect.Anchors(glm::vec2(0), glm::vec2(1)); // the whole screen
    rect.SizeDelta(glm::vec2(0));

    ObjectItem* item = SpawnItem({0, 0.3f, 1});
    Step(20);
    Input::FeedPointer(PointerPhase::Down, ScreenPoint(item->GetTransform().Position()), 0);
    Step();
    EXPECT_EQ(game::Utils::IsPointerOverUIObject(), c.blocks);
    EXPECT_EQ(item->isDraging, !c.blocks);
}

// Only Content depends on the mode: it lets the press through while playing and blocks it
// otherwise. Two elements appear twice, so the mode is added to the test name to keep the names
// unique, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Names, UiBlockTest,
    ::testing::Values(BlockCase{"Panel", true, true}, BlockCase{"FreezeTimeOVerLay", true, false},
                      BlockCase{"FreezeTimeOVerLay", false, false}, BlockCase{"Content", true, false},
                      BlockCase{"Content", false, true}),
    [](const auto& param) { return param.param.element + (param.param.isPlay ? "Playing" : "Magnet"); });

} // namespace
} // namespace board_test
