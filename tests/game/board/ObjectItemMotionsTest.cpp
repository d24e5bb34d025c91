/*
 * Follows items through the motions that run without a finger guiding them: the flip over the
 * match place, the automatic flight, the push back, the collect, the launch, the shuffle and the
 * lightning strike. A typical test starts the motion with a direct call, notes Now(), steps until
 * a callback or a change of state marks the end, and compares the elapsed time to within a frame.
 * A kinematic body means the motion still drives the item; when the flag drops, physics takes over
 * with the velocity the motion left, which is why position and velocity are checked at that
 * moment. Random outcomes are checked against ranges or a short list of possible values.
 */
#include "tests/game/board/ItemFixture.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Haptics.h"
#include "engine/resources/Resources.h"
#include "game/board/PlayField.h"
#include "game/services/AudioManager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace board_test {
namespace {

using game::ObjectItem;
using game::PlayField;

// inverse(a) * b is the turn that leads from a to b, and its angle in degrees is the distance
// between the two poses. The product is normalized because glm::angle expects a unit quaternion.
float AngleBetween(const glm::quat& a, const glm::quat& b) {
    return glm::degrees(glm::angle(glm::normalize(glm::inverse(a) * b)));
}

using ObjectItemMotionsTest = ItemFixture;

// Half the template's box: where the preview and the push-back put the item relative to their point.
constexpr float kHalfHeight = 0.25f;

TEST_F(ObjectItemMotionsTest, ReleasedInTheZoneTheItemTurnsOverThePlaceAndReportsAfterAFlip) {
    ObjectItem* item = HeldItem({0.3f, 2.5f, -3.5f});
    // Tilted on purpose: an item that already had the final pose would pass the rotation check
    // without turning at all.
    item->GetTransform().EulerAngles({40, 10, 70});
    const glm::vec3 place = kHolePosition;
    // Marks the item as matched before the release, so DragRelease takes it into the flip instead
    // of dropping it.
    item->Match(true, place);
    double reported = -1;
    bool reportedMatch = false;
    item->OnFinished = [&](ObjectItem* who, bool match) {
        EXPECT_EQ(who, item);
        reported = Now();
        reportedMatch = match;
    };
    // The counter is a running total, so the tap is checked as a difference from its value before
    // the release.
    const uint64_t taps = engine::Haptics::LightCount();

    item->DragRelease();
    const double released = Now();
    StepUntil([&] { return reported >= 0; }, 1.0);

    ASSERT_GE(reported, 0);
    // The flip takes 0.1 s, and the report comes at its end, not at the release.
    EXPECT_NEAR(reported - released, 0.1, kFrame + 1e-4);
    EXPECT_TRUE(reportedMatch);
    EXPECT_EQ(engine::Haptics::LightCount(), taps + 1);
    // Still kinematic and without gravity after the report: the item hangs over the place until
    // whoever took the report decides what happens to it.
    EXPECT_TRUE(item->rigidBody->IsKinematic());
    EXPECT_FALSE(item->rigidBody->UseGravity());
    EXPECT_LT(AngleBetween(item->GetTransform().Rotation(), item->rotation), 0.5f);
    // Straight-down camera: the preview hangs right over the place.
    ExpectNear(item->GetTransform().Position(), place + glm::vec3(0, 0.9f + kHalfHeight, 0), 1e-3f);
}

// A finger on an item the zone is taking must not stop the flight halfway: the item would hang
// over the hole, never collected, for the rest of the level.
TEST_F(ObjectItemMotionsTest, AnItemInAFlightTakesNoFingerAndAFlipNoZoneAnswersGivesItBack) {
    ObjectItem* item = HeldItem({0.3f, 2.5f, -3.5f});
    item->Match(true, kHolePosition);
    bool collected = false;
    // The report answers with Collect, so the end of the flip runs straight into the next motion
    // and the item stays in flight between the two.
    item->OnFinished = [&](ObjectItem* who, bool) { who->Collect(kHolePosition, [&] { collected = true; }); };
    item->DragRelease();
    StepUntil([&] { return item->InFlight() && item->OnFinished == nullptr; }, 0.05);
    Step(8); // the flip is done and the collect under way
    // The flip takes 0.1 s and the collect 0.3 s, so the press must come before about 0.4 s have
    // passed. An item still active here shows the collect has not finished.
    ASSERT_TRUE(item->GetGameObject().ActiveSelf());
    // Read right before the press, because the item is moving and an older point could miss it.
    const glm::vec3 at = item->GetTransform().Position();
    engine::Input::FeedPointer(engine::PointerPhase::Down, ScreenPoint(at), 0);
    Step();
    EXPECT_FALSE(item->isDraging) << "the press is refused";
    // The release is fed even though the press was refused, so that no finger is left down for the
    // second half of the test.
    engine::Input::FeedPointer(engine::PointerPhase::Up, ScreenPoint(at), 0);
    StepUntil([&] { return collected; }, 1.0);
    EXPECT_TRUE(collected);
    EXPECT_FALSE(item->GetGameObject().ActiveSelf()) << "back in the pool";

    // Marked for a zone that set no report (the clock had run out): the flip ends on the board.
    ObjectItem* orphan = HeldItem({-0.3f, 2.5f, -3.5f});
    orphan->Match(true, kHolePosition);
    orphan->DragRelease();
    // Without a report there is no callback to wait for, so the end is read from InFlight itself.
    StepUntil([&] { return !orphan->InFlight(); }, 1.0);
    EXPECT_FALSE(orphan->InFlight());
    // Both switches have to be undone, or the item would stay hanging over the hole.
    EXPECT_FALSE(orphan->rigidBody->IsKinematic());
    EXPECT_TRUE(orphan->rigidBody->UseGravity());
    // Gives the item time to fall and settle, so the press below lands on an item at rest.
    Step(30);
    engine::Input::FeedPointer(engine::PointerPhase::Down, ScreenPoint(orphan->GetTransform().Position()), 0);
    Step();
    EXPECT_TRUE(orphan->isDraging) << "a finger can take it again";
    engine::Input::FeedPointer(engine::PointerPhase::Up, ScreenPoint(orphan->GetTransform().Position()), 0);
    Step();
}

// A hint flies like any other automatic merge but does not count as one: IsAutoMerge stays false
// for it.
struct MergeCase {
    float delay;
    bool isHint;
};

void PrintTo(const MergeCase& c, std::ostream* out) {
    *out << "delay " << c.delay << " s" << (c.isHint ? ", hint" : "");
}

class AutoMergeTest : public ObjectItemMotionsTest, public ::testing::WithParamInterface<MergeCase> {};

TEST_P(AutoMergeTest, FliesOnItsOwnReportsAfterDelayPlusFlightAndIgnoresFreezes) {
    const MergeCase& c = GetParam();
    ObjectItem* item = SpawnItem({1, 0.3f, 1});
    // The control item. It has to react to the freeze, otherwise the flying item's silence could
    // just mean that the event did not arrive.
    ObjectItem* bystander = SpawnItem({-1, 0.3f, 1});
    Step(10);
    double reported = -1;
    item->OnFinished = [&](ObjectItem*, bool) { reported = Now(); };

    item->AutoMerge(kHolePosition, c.delay, c.isHint);
    const double started = Now();
    EXPECT_EQ(item->IsAutoMerge(), !c.isHint);
    // Both flags are set by the call itself, even when a delay comes before the flight.
    EXPECT_TRUE(item->IsMatch());
    EXPECT_TRUE(item->isDraging);

    Step(3);
    game::UBus::Publish(game::UBusEventType::ITEM_FREEZE);
    EXPECT_FALSE(item->ForbidTouch); // in flight: deaf to the bus
    EXPECT_TRUE(bystander->ForbidTouch);

    StepUntil([&] { return reported >= 0; }, 2.0);
    ASSERT_GE(reported, 0);
    // The flight takes 0.52 s on top of the delay: 0.52 s for the hint that starts at once, 0.77 s
    // for the case with 0.25 s.
    EXPECT_NEAR(reported - started, c.delay + 0.52, kFrame + 1e-4);
    // The drag flag ends with the flight, but the match stays, since the item now waits over the
    // place.
    EXPECT_FALSE(item->isDraging);
    EXPECT_TRUE(item->IsMatch());
    ExpectNear(item->GetTransform().Position(), kHolePosition + glm::vec3(0, 0.9f + kHalfHeight, 0), 1e-3f);

    game::UBus::Publish(game::UBusEventType::ITEM_UNFREEZE);
    EXPECT_FALSE(bystander->ForbidTouch);
}

INSTANTIATE_TEST_SUITE_P(Flights, AutoMergeTest,
                         ::testing::Values(MergeCase{0, true}, MergeCase{0.25f, false}),
                         [](const auto& param) {
                             // GoogleTest allows no dot in a test name, so the delay is written in
                             // milliseconds: the two cases become AtOnceAsHint and After250Ms.
                             const float delay = param.param.delay;
                             return (delay == 0
                                         ? std::string("AtOnce")
                                         : "After" + std::to_string(static_cast<int>(delay * 1000)) + "Ms") +
                                    (param.param.isHint ? "AsHint" : "");
                         });

// Frozen on the board (a tutorial hint), the item rolls into the match zone: the end of the hint
// must still free it, or it lies in the hole untouchable and the level cannot be won.
TEST_F(ObjectItemMotionsTest, AnItemThatRollsIntoTheZoneWhileFrozenIsFreedWithTheRest) {
    ObjectItem* item = SpawnItem({1, 0.3f, 1});
    Step(2);
    game::UBus::Publish(game::UBusEventType::ITEM_FREEZE);
    ASSERT_TRUE(item->ForbidTouch);
    // The match must come between the freeze and the unfreeze. If it made the item deaf to the
    // bus, as a flight does, ForbidTouch would stay set.
    item->Match(true, kHolePosition);
    game::UBus::Publish(game::UBusEventType::ITEM_UNFREEZE);
    EXPECT_FALSE(item->ForbidTouch);
}

TEST_F(ObjectItemMotionsTest, PushBackStandsOverTheHoleThenHopsIntoTheBoxAndDriftsAway) {
    // The height 1.15 equals the 0.9 plus kHalfHeight that the flip test expects above the place.
    ObjectItem* item = SpawnItem({0, 1.15f, -4});
    item->rigidBody->IsKinematic(true);
    // Enlarged first, so the scale check at the end proves that the push back shrinks the item to
    // its normal size.
    item->GetTransform().LocalScale(item->LocaleScale() * 1.4f);
    Step();
    double calledBack = -1;
    glm::vec3 atCallback(0);
    // The position is taken inside the callback because the item moves on right after it.
    item->PushBack(kHolePosition, [&] {
        calledBack = Now();
        atCallback = item->GetTransform().Position();
    });
    const double started = Now();

    StepUntil([&] { return calledBack >= 0; }, 1.0);
    ASSERT_GE(calledBack, 0);
    EXPECT_NEAR(calledBack - started, 0.1, kFrame + 1e-4);
    ExpectNear(atCallback, kHolePosition + glm::vec3(0, kHalfHeight, 0), 1e-3f);
    // The callback marks the middle of the motion, not its end: the hop is still to come and still
    // drives the item.
    EXPECT_TRUE(item->rigidBody->IsKinematic());

    const double landed = StepUntil([&] { return !item->rigidBody->IsKinematic(); }, 2.0);
    ASSERT_GE(landed, 0);
    // The hop takes 0.7 s from the callback, so the whole push back lasts about 0.8 s.
    EXPECT_NEAR(landed - calledBack, 0.7, kFrame + 1e-4);
    const glm::vec3 end = item->GetTransform().Position();
    // Where the hop ends is random, so only ranges can be checked: z from 2 to 3.2, y from 1.5 to
    // 2.5 and at most 2 sideways from the hole.
    EXPECT_GE(end.z, 2.0f);
    EXPECT_LE(end.z, 3.2f);
    EXPECT_GE(end.y, 1.5f);
    EXPECT_LE(end.y, 2.5f);
    EXPECT_LE(std::abs(end.x - atCallback.x), 2.0f);
    const glm::vec3 v = item->rigidBody->Velocity();
    // Sideways there is no drift at all, while the upward part may be slightly positive or
    // negative and the part along z leads away from the hole.
    EXPECT_EQ(v.x, 0);
    EXPECT_GE(v.y, -0.5f);
    EXPECT_LE(v.y, 0.5f);
    EXPECT_GE(v.z, 2.5f);
    EXPECT_LE(v.z, 4.0f);
    EXPECT_TRUE(item->rigidBody->UseGravity());
    for (const engine::Collider* collider : item->Colliders())
        EXPECT_FALSE(collider->IsTrigger());
    ExpectNear(item->GetTransform().LocalScale(), item->LocaleScale(), 1e-3f);
}

TEST_F(ObjectItemMotionsTest, CollectShrinksIntoTheTargetAndGivesTheItemBackToThePool) {
    ObjectItem* item = SpawnItem({0, 1.15f, -4});
    item->rigidBody->IsKinematic(true);
    Step();
    double finished = -1;
    item->Collect(kHolePosition, [&] { finished = Now(); });
    const double started = Now();
    StepUntil([&] { return finished >= 0; }, 1.0);
    // If the callback did not come, finished is still -1 and this check fails too.
    EXPECT_NEAR(finished - started, 0.3, kFrame + 1e-4);
    EXPECT_FALSE(item->GetGameObject().ActiveSelf());
    // An inactive object could merely be hidden; one idle object in the pool shows that it was
    // really given back.
    EXPECT_EQ(engine::Pool::Main().Idle("cube"), 1u);
}

// The target is what the caller asks for, the landing what the field allows. They are equal as
// long as the target lies inside.
struct LaunchCase {
    const char* name;
    glm::vec3 target;
    glm::vec3 landing; // inside the field from x -3 to 3, z -3.5 to 4
};

// The current field is shared by the whole process, so the destructor clears it again; otherwise
// later tests would have their launches held inside these walls.
class LaunchTest : public ObjectItemMotionsTest, public ::testing::WithParamInterface<LaunchCase> {
  protected:
    LaunchTest() {
        PlayField field;
        field.left = -3;
        field.right = 3;
        field.bottom = -3.5f;
        field.top = 4;
        PlayField::Current(field);
    }
    ~LaunchTest() override { PlayField::Clear(); }
};

// A launch lands inside the field and hands on its flight's direction at a speed the walls hold.
TEST_P(LaunchTest, LandsInTheFieldCarryingACappedSpeedAndReturnsTheTail) {
    const LaunchCase c = GetParam();
    ObjectItem* item = SpawnItem({0, 0.5f, -3});
    engine::GameObject* tail = engine::Pool::Main().Spawn("tail", [](engine::Transform* parent) {
        engine::GameObject* effect = engine::GameObject::Create("tail", parent);
        effect->AddComponent<engine::ParticleSystem>();
        return effect;
    });
    // Switched off first, so that the check after Launch shows it was Launch that turned it on.
    tail->SetActive(false);
    Step();
    // Read after the step, since physics may have moved the item from its spawn point and the
    // flight starts from where it is now.
    const glm::vec3 start = item->GetTransform().Position();
    const float duration = 0.3f;
    item->Launch(c.target, duration, tail);
    const double launched = Now();
    EXPECT_TRUE(tail->ActiveSelf());
    EXPECT_TRUE(item->rigidBody->IsKinematic());

    const double landed = StepUntil([&] { return !item->rigidBody->IsKinematic(); }, 1.0);
    EXPECT_NEAR(landed - launched, duration, kFrame + 1e-4);
    ExpectNear(item->GetTransform().Position(), c.landing, 1e-3f);
    // From about (0, 0.5, -3), FastInside covers 4.01 units in 0.3 s, which is 13.4 per second and
    // is cut to 3. Slow covers 0.54, which is 1.8 per second and is kept as it is. The direction
    // stays that of the flight in both.
    const glm::vec3 flight = (c.landing - start) / duration;
    ExpectNear(item->rigidBody->Velocity(), glm::normalize(flight) * std::min(glm::length(flight), 3.0f),
               1e-3f);
    EXPECT_LE(glm::length(item->rigidBody->Velocity()), 3.0f + 1e-3f);
    ExpectNear(tail->GetTransform().Position(), c.landing, 1e-3f);
    EXPECT_TRUE(tail->ActiveSelf());
    // The tail stays at the landing point for another 0.2 s before it goes, so its particles are
    // not cut off at the moment of landing.
    const double returned = StepUntil([&] { return !tail->ActiveSelf(); }, 1.0);
    EXPECT_NEAR(returned - landed, 0.2, kFrame + 1e-4);
}

// Only the coordinate beyond a wall is pulled in: x 3.2 comes back to 3 minus the margin and z 5
// to 4 minus the margin, while the others keep their values.
INSTANTIATE_TEST_SUITE_P(
    Targets, LaunchTest,
    ::testing::Values(LaunchCase{"Slow", {0.3f, 0.9f, -2.8f}, {0.3f, 0.9f, -2.8f}},
                      LaunchCase{"FastInside", {2.2f, 1.1f, 0.3f}, {2.2f, 1.1f, 0.3f}},
                      LaunchCase{
                          "PastTheSideWall", {3.2f, 1.1f, 0.3f}, {3 - PlayField::kItemMargin, 1.1f, 0.3f}},
                      LaunchCase{"UnderTheTopBar", {-1, 1, 5}, {-1, 1, 4 - PlayField::kItemMargin}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The two reasons a neighbouring spot is not free: something stands there, or it lies outside the
// area the item may be in.
enum class Boxed { ByObstacles, ByTheArea };

const char* BoxedName(Boxed boxed) {
    return boxed == Boxed::ByObstacles ? "ByObstacles" : "ByTheArea";
}

void PrintTo(Boxed boxed, std::ostream* out) {
    *out << BoxedName(boxed);
}

class ShuffleBoxedTest : public ObjectItemMotionsTest, public ::testing::WithParamInterface<Boxed> {};

TEST_P(ShuffleBoxedTest, AnItemWithNoFreeNeighbourHopsInPlace) {
    ObjectItem* item = SpawnItem({0, 0.3f, 1});
    Step(30);
    const glm::vec3 start = item->GetTransform().Position();
    if (GetParam() == Boxed::ByObstacles) {
        // The boxes stand on the eight neighbouring spots, 1.5 apart like the shuffle's step. The
        // middle is left out because the item itself is there.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dz = -1; dz <= 1; ++dz)
                if (dx != 0 || dz != 0)
                    StaticBox("Obstacle", start + glm::vec3(1.5f * dx, 2, 1.5f * dz), {1, 6, 1})
                        ->Layer(engine::Layers::IgnoreRaycast);
        Step();
    } else {
        // One unit to each side of the item, less than the step of 1.5, so each neighbour falls
        // outside.
        item->safeArea = {start.x - 1, start.z - 1, 2, 2};
    }

    item->Shuffle();
    EXPECT_TRUE(item->rigidBody->IsKinematic());
    const double done = StepUntil([&] { return !item->rigidBody->IsKinematic(); }, 1.0);
    ASSERT_GE(done, 0);
    const glm::vec3 end = item->GetTransform().Position();
    EXPECT_NEAR(end.x, start.x, 1e-3f);
    EXPECT_NEAR(end.z, start.z, 1e-3f);
    // A hop in place has no sideways direction to hand on, so only the vertical speed may differ
    // from 0.
    const glm::vec3 v = item->rigidBody->Velocity();
    EXPECT_NEAR(v.x, 0, 1e-3f);
    EXPECT_NEAR(v.z, 0, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Boxes, ShuffleBoxedTest, ::testing::Values(Boxed::ByObstacles, Boxed::ByTheArea),
                         [](const auto& param) { return std::string(BoxedName(param.param)); });

TEST_F(ObjectItemMotionsTest, ShuffleJumpsToANeighbourOneStepUpAndIsPushedOnwards) {
    ObjectItem* item = SpawnItem({0, 0.3f, 1});
    Step(30);
    const glm::vec3 start = item->GetTransform().Position();
    item->Shuffle();
    StepUntil([&] { return !item->rigidBody->IsKinematic(); }, 1.0);
    const glm::vec3 end = item->GetTransform().Position();
    // The second component holds the move along z.
    const glm::vec2 step(end.x - start.x, end.z - start.z);
    // Each axis moves by 1.5 or not at all. The length check below then rules out the jump in
    // place, since the shortest real step is 1.5.
    EXPECT_TRUE(std::abs(std::abs(step.x) - 1.5f) < 1e-3f || std::abs(step.x) < 1e-3f);
    EXPECT_TRUE(std::abs(std::abs(step.y) - 1.5f) < 1e-3f || std::abs(step.y) < 1e-3f);
    EXPECT_GT(glm::length(step), 1.0f);
    // Rounded height 0: up by 1.5 or 3 plus its own height.
    const float rise = end.y - start.y;
    // An item resting at 0.25, for example, rises by 1.75 or 3.25.
    EXPECT_TRUE(std::abs(rise - (1.5f + start.y)) < 1e-3f || std::abs(rise - (3.0f + start.y)) < 1e-3f)
        << rise;
    const glm::vec3 d = end - start;
    // The speed is the distance covered over 0.8 s, held between 1 and 12. One step of 1.5 with a
    // rise of 1.75 is 2.3 long, which gives about 2.9.
    const glm::vec3 expected = glm::normalize(d) * std::clamp(glm::length(d) / 0.8f, 1.0f, 12.0f);
    ExpectNear(item->rigidBody->Velocity(), expected, 1e-3f);
}

TEST_F(ObjectItemMotionsTest, ShuffleRiseFollowsTheRoundedHeight) {
    struct Case {
        float height;
        std::vector<float> rises; // possible rises; empty: any in [low, high]
        float low, high;
    };
    // Heights that round to 3 or 2 rise by the item's own height plus or minus 1.2: 2.6 gives 1.4
    // or 3.8, and 1.6 gives 0.4 or 2.8.
    const std::vector<Case> cases = {
        {2.6f, {1.4f, 3.8f}, 0, 0}, // 3: its height -1.2 or +1.2
        {1.6f, {0.4f, 2.8f}, 0, 0}, // 2: its height -1.2 or +1.2
        {4.2f, {}, 0.0f, 0.1f},     // 4: a random -0.4 ... 0.1, never below 0
        {7.0f, {0.0f}, 0, 0},       // any other height: none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ObjectItem* item = SpawnItem({0, c.height, 1});
        // Kinematic, so that the item does not fall during the step and round to a different
        // height.
        item->rigidBody->IsKinematic(true);
        Step();
        const std::vector<float>& rises = c.rises;
        // Twelve fixed seeds give the random choice several chances to go wrong while the run
        // stays repeatable. Asking for the target alone leaves the item where it is, so one item
        // serves them all.
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            engine::Random::Seed(seed);
            const glm::vec3 target = item->ShuffleTarget();
            const float rise = target.y - item->GetTransform().LocalPosition().y;
            if (rises.empty()) {
                EXPECT_GE(rise, c.low);
                EXPECT_LE(rise, c.high);
            } else {
                bool known = false;
                for (float r : rises)
                    known = known || std::abs(rise - r) < 1e-4f;
                EXPECT_TRUE(known) << rise;
            }
        }
        engine::Pool::Main().Despawn(&item->GetGameObject());
    }
}

// Mono 8-bit PCM at 1000 Hz, silent.
std::string SilentWav(uint32_t frames) {
    // Shifts the bytes out lowest first, so the file is little-endian, as WAV demands, whatever
    // the machine's own byte order.
    auto u32 = [](uint32_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    auto u16 = [](uint16_t v) { return std::string{static_cast<char>(v), static_cast<char>(v >> 8)}; };
    // PCM, one channel, 1000 samples and 1000 bytes per second, one byte per frame, 8 bits: 16
    // bytes in all, the length written before them.
    const std::string fmt = u16(1) + u16(1) + u32(1000) + u32(1000) + u16(1) + u16(8);
    // 8-bit WAV samples are unsigned, so silence is the middle value 0x80 and not 0.
    const std::string body = "WAVEfmt " + u32(16) + fmt + "data" + u32(frames) + std::string(frames, '\x80');
    // The RIFF size counts what follows it: 36 bytes of headers plus the samples, so 20036 for
    // 20000 frames.
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// Puts six silent sound files into a folder of its own and makes that folder the source of
// resources, so a strike can load its sounds and the test can read their names.
class LightningTest : public ObjectItemMotionsTest {
  protected:
    void SetUp() override {
        ObjectItemMotionsTest::SetUp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_content = std::filesystem::temp_directory_path() / ("hh-lightning-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_content / "Sound");
        for (const char* kind : {"Fire", "Destroy"})
            for (int n = 1; n <= 3; ++n)
                std::ofstream(m_content /
                                  ("Sound/LightningBolt" + std::string(kind) + std::to_string(n) + ".wav"),
                              std::ios::binary)
                    << SilentWav(20000); // 20 s: still playing when the test looks
        m_resources = std::make_unique<engine::Resources>(m_content);
        engine::Resources::SetInstance(m_resources.get());
    }
    void TearDown() override {
        // The shared pointer is cleared first, while m_resources is still alive; the object itself
        // goes later, with the test.
        engine::Resources::SetInstance(nullptr);
        std::filesystem::remove_all(m_content);
        ObjectItemMotionsTest::TearDown();
    }
    engine::GameObject* Effect(const std::string& name) {
        return engine::Pool::Main().Spawn(name, [name](engine::Transform* parent) {
            engine::GameObject* effect = engine::GameObject::Create(name, parent);
            effect->AddComponent<engine::ParticleSystem>();
            return effect;
        });
    }

    std::filesystem::path m_content;
    std::unique_ptr<engine::Resources> m_resources;
};

TEST_F(LightningTest, StrikesOnTheBeatWithSoundsNumberedOneToThreeInTurn) {
    struct Strike {
        ObjectItem* item;
        engine::GameObject* light;
        engine::GameObject* cloud;
    };
    std::vector<Strike> strikes;
    for (int i = 0; i < 4; ++i) {
        Strike s{SpawnItem({-1.5f + static_cast<float>(i), 0.3f, 1}), Effect("light"), Effect("cloud")};
        strikes.push_back(s);
    }
    Step(10);
    // The strikes start 0.3 s apart, at 0, 0.3, 0.6 and 0.9 s. The index also picks the sound
    // number, 1 to 3 in turn, so the fourth strike is back at 1.
    for (int i = 0; i < 4; ++i)
        strikes[static_cast<size_t>(i)].item->Lightning(strikes[static_cast<size_t>(i)].light,
                                                        strikes[static_cast<size_t>(i)].cloud, 0.3f * i, i);
    const double started = Now();
    // Even without a delay the light is still off right after the call; it comes on with the first
    // step.
    EXPECT_FALSE(strikes[0].light->ActiveSelf());
    // The effects wait just in front of the item, towards the camera.
    EXPECT_GT(strikes[0].light->GetTransform().Position().y, strikes[0].item->GetTransform().Position().y);

    std::vector<std::string> heard;
    auto listen = [&] {
        // The size of heard marks how far the list has been read, so each call adds just the new
        // sounds. This relies on earlier entries staying in place, which the 20 s files ensure for
        // the 2.5 s watched.
        const auto& sounds = game::AudioManager::Instance()->Sounds();
        for (size_t k = heard.size(); k < sounds.size(); ++k)
            heard.push_back(sounds[k]->Name());
    };
    // -1 means not seen yet; each time is taken at the first frame that shows the change.
    double lightOn = -1, cloudOn = -1, itemGone = -1, cloudGone = -1;
    // The last strike starts at 0.9 s and its cloud goes about 0.9 s later, so 2.5 s covers all
    // four.
    while (Now() - started < 2.5) {
        Step();
        listen();
        const Strike& first = strikes[0];
        if (lightOn < 0 && first.light->ActiveSelf())
            lightOn = Now();
        if (cloudOn < 0 && first.cloud->ActiveSelf())
            cloudOn = Now();
        if (itemGone < 0 && !first.item->GetGameObject().ActiveSelf())
            itemGone = Now();
        // The cloud is off before its strike too, so its end counts only once it has been seen on.
        if (cloudOn >= 0 && cloudGone < 0 && !first.cloud->ActiveSelf())
            cloudGone = Now();
    }
    // For the first strike this means light at 0, cloud at 0.2 s, item gone at 0.4 s and cloud
    // gone at 0.9 s.
    EXPECT_NEAR(lightOn - started, 0.0, kFrame + 1e-4);
    EXPECT_NEAR(cloudOn - lightOn, 0.2, kFrame + 1e-4);
    EXPECT_NEAR(itemGone - cloudOn, 0.2, kFrame + 1e-4);
    EXPECT_NEAR(cloudGone - cloudOn, 0.7, kFrame + 1e-4);
    EXPECT_FALSE(strikes[0].light->ActiveSelf());

    const std::vector<std::string> expected = {"Sound/LightningBoltFire1", "Sound/LightningBoltDestroy1",
                                               "Sound/LightningBoltFire2", "Sound/LightningBoltDestroy2",
                                               "Sound/LightningBoltFire3", "Sound/LightningBoltDestroy3",
                                               "Sound/LightningBoltFire1", "Sound/LightningBoltDestroy1"};
    EXPECT_EQ(heard, expected);
    for (const Strike& s : strikes)
        EXPECT_FALSE(s.item->GetGameObject().ActiveSelf());
}

} // namespace
} // namespace board_test
