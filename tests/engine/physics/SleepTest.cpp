#include "PhysicsFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/ReducedHull.h"

#include <cmath>

using namespace engine;
using physics_test::ExpectNear;
using physics_test::PhysicsFixture;

namespace {

class SleepTest : public PhysicsFixture {
  protected:
    // A row of crates side by side on the floor, each touching the next: one island for Bullet.
    std::vector<Rigidbody*> Row(int count) {
        std::vector<Rigidbody*> row;
        for (int i = 0; i < count; ++i)
            row.push_back(BodyWithChildBox("Crate" + std::to_string(i), {-2.5f + 0.5f * i, 0.25f, 0},
                                           {0.5f, 0.5f, 0.5f}));
        return row;
    }
    bool AllAsleep() { return World().AwakeBodyCount() == 0; }
};

TEST_F(SleepTest, TakingAnItemFromATouchingRowWakesOnlyItsNeighbour) {
    Floor();
    std::vector<Rigidbody*> row = Row(10);
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return AllAsleep(); }, 3.0));
    std::vector<glm::vec3> rest;
    for (Rigidbody* crate : row)
        rest.push_back(crate->GetTransform().Position());

    GameObject::Destroy(&row.back()->GetGameObject());
    row.pop_back();
    runtime.Step();
    EXPECT_LE(World().AwakeBodyCount(), 1u)
        << "the row is one island, yet only the crate beside the gap wakes";
    EXPECT_TRUE(row[0]->IsSleeping());

    ASSERT_TRUE(runtime.AdvanceUntil([&] { return AllAsleep(); }, 2.0));
    for (size_t i = 0; i < row.size(); ++i)
        ExpectNear(row[i]->GetTransform().Position(), rest[i], 0.01f);
}

TEST_F(SleepTest, SleepingBodiesHoldWhatLiesOnThemAndWakeWhenStruckFast) {
    Floor();
    Rigidbody* base = BodyWithChildBox("Base", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return base->IsSleeping(); }, 2.0));

    // Something resting on the sleeping base, woken on its own, settles on it like on a floor
    // and leaves the base asleep.
    Rigidbody* gentle = BodyWithChildBox("Gentle", {0, 0.76f, 0}, {0.4f, 0.5f, 0.4f});
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return AllAsleep(); }, 2.0));
    gentle->WakeUp();
    bool baseWoke = false;
    ASSERT_TRUE(runtime.AdvanceUntil(
        [&] {
            baseWoke = baseWoke || !base->IsSleeping();
            return gentle->IsSleeping();
        },
        2.0));
    EXPECT_FALSE(baseWoke);
    ExpectNear(gentle->GetTransform().Position(), {0, 0.75f, 0}, 0.02f);

    // Dropped from a height onto the sleeping stack: the blow wakes what it strikes.
    Rigidbody* dropped = BodyWithChildBox("Dropped", {0, 2.5f, 0}, {0.3f, 0.3f, 0.3f});
    bool gentleWoke = false;
    ASSERT_TRUE(runtime.AdvanceUntil(
        [&] {
            gentleWoke = gentleWoke || !gentle->IsSleeping();
            return dropped->GetTransform().Position().y < 1.3f && AllAsleep();
        },
        4.0));
    EXPECT_TRUE(gentleWoke);
    EXPECT_GT(dropped->GetTransform().Position().y, 1.1f) << "it lies on the stack, not in it";
}

TEST_F(SleepTest, ScalingABodyGrowsItsShapeWithoutWakingItsNeighbours) {
    Floor();
    Rigidbody* grown = BodyWithChildBox("Grown", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* neighbour = BodyWithChildBox("Neighbour", {0.53f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return AllAsleep(); }, 2.0));

    // A tween's worth of small steps, each a new scale, lifted clear of the floor.
    grown->IsKinematic(true);
    grown->GetTransform().Position({-1.5f, 1.5f, 0});
    runtime.Step();
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return neighbour->IsSleeping(); }, 2.0));
    for (int i = 1; i <= 12; ++i) {
        grown->GetTransform().LocalScale(glm::vec3(1 + 0.1f * i));
        runtime.Step();
        EXPECT_TRUE(neighbour->IsSleeping()) << "step " << i;
    }
    // 2.2 times 0.5: the top face is 0.55 above the centre.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray{{-1.5f, 5, 0}, {0, -1, 0}}, hit, 10, Layers::AllMask));
    EXPECT_EQ(hit.rigidbody, grown);
    EXPECT_NEAR(hit.point.y, 1.5f + 0.55f, 0.02f);

    // Dropped, it lands on its grown size.
    grown->IsKinematic(false);
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return grown->IsSleeping(); }, 3.0));
    EXPECT_NEAR(grown->GetTransform().Position().y, 0.55f, 0.02f);

    // Grown into a sleeping neighbour, it wakes it and pushes it aside.
    Rigidbody* beside = BodyWithChildBox("Beside", {-1.5f + 0.55f + 0.26f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return AllAsleep(); }, 3.0));
    grown->GetTransform().LocalScale(glm::vec3(2.4f));
    runtime.Step();
    EXPECT_FALSE(beside->IsSleeping());
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return AllAsleep(); }, 4.0));
    EXPECT_GT(beside->GetTransform().Position().x - grown->GetTransform().Position().x, 0.6f + 0.25f - 0.02f)
        << "the neighbour is out of the grown crate";
}

// Bullet keeps no pairs between things that hold still (frozen bodies, the floor); a body that
// wakes must find its resting neighbours again, or it would pass through them.
TEST_F(SleepTest, AWokenBodyFindsItsFrozenNeighboursAgain) {
    Floor();
    Rigidbody* left = BodyWithChildBox("Left", {-0.26f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* right = BodyWithChildBox("Right", {0.26f, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return AllAsleep(); }, 3.0));
    EXPECT_EQ(World().Contacts().pairs, 0u) << "two frozen crates and the floor: nothing to look at";

    // Woken in place, it stays on the floor (its box barely moves, so Bullet would not look again).
    left->WakeUp();
    runtime.Advance(0.3);
    EXPECT_GT(left->GetTransform().Position().y, 0.24f) << "it does not sink into the floor";

    left->AddForce({3, 0, 0}, ForceMode::VelocityChange);
    runtime.Advance(0.5);
    EXPECT_LT(left->GetTransform().Position().x, right->GetTransform().Position().x - 0.48f)
        << "the left crate stops at the right one instead of passing through";
}

// Points spread over a long, thin, pointed shape: a spindle whose two tips are single points.
std::vector<glm::vec3> Spindle() {
    std::vector<glm::vec3> points{{0, 1, 0}, {0, -1.2f, 0}};
    for (int ring = 1; ring < 12; ++ring) {
        const float y = -1.2f + 2.2f * ring / 12.0f;
        const float radius = 0.2f * std::sin(3.14159f * ring / 12.0f);
        for (int k = 0; k < 16; ++k)
            points.push_back({radius * std::cos(k * 0.3927f), y, radius * std::sin(k * 0.3927f)});
    }
    return points;
}

TEST(ReducedHullTest, KeepsAtMostTheBudgetAndEveryTipOfTheShape) {
    const std::vector<glm::vec3> points = Spindle();
    const std::vector<glm::vec3> hull = ReducedHull::Of(points);
    EXPECT_LE(hull.size(), ReducedHull::kMaxPoints);
    auto has = [&](glm::vec3 p) {
        return std::any_of(hull.begin(), hull.end(),
                           [&](const glm::vec3& q) { return glm::distance(p, q) < 1e-6f; });
    };
    EXPECT_TRUE(has({0, 1, 0}));
    EXPECT_TRUE(has({0, -1.2f, 0}));
    // Along every axis the reduced hull reaches as far as the full set.
    for (glm::vec3 axis :
         {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
        float full = -1e9f, kept = -1e9f;
        for (const glm::vec3& p : points)
            full = std::max(full, glm::dot(p, axis));
        for (const glm::vec3& p : hull)
            kept = std::max(kept, glm::dot(p, axis));
        EXPECT_FLOAT_EQ(kept, full);
    }
    EXPECT_EQ(ReducedHull::Of({{0, 0, 0}, {1, 0, 0}}).size(), 2u) << "small sets stay as they are";
}

TEST_F(SleepTest, AReducedHullStandsOnItsTip) {
    Floor();
    GameObject* root = GameObject::Create("Spindle");
    root->GetTransform().Position({0, 1.5f, 0});
    auto* body = root->AddComponent<Rigidbody>();
    body->FreezeRotation(true);
    root->AddComponent<MeshCollider>()->SetConvexPoints(Spindle());
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return body->IsSleeping(); }, 3.0));
    // The lower tip (1.2 below the origin) rests on the floor: not sunk into it, nor held above
    // it by the rounding Bullet adds around a hull's points.
    EXPECT_NEAR(root->GetTransform().Position().y, 1.2f, 0.01f);
}

} // namespace
