/*
 * Runs rigid bodies through falling, piling up, being pushed, changing shape and being built from
 * several child colliders, and checks where they end up. Most tests build a scene, advance the
 * runtime until bodies sleep, then compare transforms with positions worked out from the box
 * sizes. Shapes are measured from outside by casting a ray straight down, which also shows whether
 * collider changes have reached the physics world.
 */
#include "PhysicsFixture.h"

#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"

#include <random>

using namespace engine;
using physics_test::ExpectNear;
using physics_test::PhysicsFixture;

namespace {

class RigidbodyTest : public PhysicsFixture {
  protected:
    // Distance down to the first collider below (x, 5, z); -1 when nothing is there.
    float DepthBelow(float x, float z, Collider** hitCollider = nullptr) {
        // The ray starts at y = 5, so a depth d means a surface at y = 5 - d: 5 is the floor's top
        // and 4 a surface at y = 1.
        RaycastHit hit;
        if (!Physics::Raycast(Ray{{x, 5, z}, {0, -1, 0}}, hit, 20, Layers::AllMask))
            return -1;
        // On a miss the caller's pointer is left as it was, so it may still hold the collider of
        // an earlier call.
        if (hitCollider)
            *hitCollider = hit.collider;
        return hit.distance;
    }
};

TEST_F(RigidbodyTest, FallingBodyLandsOnTheFloorAndFallsAsleep) {
    Floor();
    Rigidbody* body = BodyWithChildBox("Crate", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    runtime.Advance(0.25);
    EXPECT_LT(body->GetTransform().Position().y, 2.8f) << "a dynamic body writes its transform";
    EXPECT_LT(body->Velocity().y, -1.0f);

    ASSERT_TRUE(runtime.AdvanceUntil([&] { return body->IsSleeping(); }, 4.0));
    // The crate is 0.5 high, so its centre rests at 0.25.
    ExpectNear(body->GetTransform().Position(), {0, 0.25f, 0}, 0.02f);
    // A quaternion and its negative are the same rotation, hence the absolute value; 0.999 allows
    // a tilt of about 5 degrees.
    EXPECT_GT(std::abs(glm::dot(body->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 0.999f);
    EXPECT_EQ(World().AwakeBodyCount(), 0u);

    // Waking it without a reason to move lets it fall asleep again, where it was.
    body->WakeUp();
    runtime.Step();
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_TRUE(runtime.AdvanceUntil([&] { return body->IsSleeping(); }, 2.0));
    ExpectNear(body->GetTransform().Position(), {0, 0.25f, 0}, 0.02f);
}

TEST_F(RigidbodyTest, PileOfTwoHundredItemsSettlesAndSleepsInsideTheBox) {
    Floor();
    // Walls with inner faces at x = +-3.4 and z = -3.3 / 5.7, as in the level.
    StaticBox("Left", {-5.35f, 3, 1.2f}, {3.9f, 8, 16});
    StaticBox("Right", {5.35f, 3, 1.2f}, {3.9f, 8, 16});
    // Half the depth is 1.6, so the inner face is at -4.9 + 1.6 = -3.3; for "Top" it is 7.3 - 1.6
    // = 5.7.
    StaticBox("Bottom", {0, 3, -4.9f}, {14, 8, 3.2f});
    StaticBox("Top", {0, 3, 7.3f}, {14, 8, 3.2f});
    // The fixed seed repeats the same pile on each run, but the standard leaves the distributions'
    // algorithms open, so another standard library may build a different one.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> size(0.12f, 0.3f);
    std::uniform_int_distribution<int> kind(0, 3);
    std::vector<Rigidbody*> items;
    for (int i = 0; i < 200; ++i) {
        // Items start on a grid of 9 by 12, 108 to a layer, so 200 items fill one layer and part
        // of a second. Item 100 has i % 9 = 1, i / 108 = 0 and (100 / 9) % 12 = 11, which puts it
        // at (-2.25, 0.5, 5.25).
        const glm::vec3 position(-3 + 0.75f * static_cast<float>(i % 9),
                                 0.5f + 0.75f * static_cast<float>(i / 108),
                                 -3 + 0.75f * static_cast<float>((i / 9) % 12));
        GameObject* root = GameObject::Create("Item");
        root->GetTransform().Position(position);
        items.push_back(root->AddComponent<Rigidbody>());
        for (int p = 0; p < 2 + i % 3; ++p) {
            GameObject* part = GameObject::Create("Part", &root->GetTransform());
            // Sizes run from 0.12 to 0.3, so offsets run from -0.08 to 0.1. The longest shape is a
            // capsule of 0.3 * 1.4 = 0.42, so a part reaches at most 0.1 + 0.21 = 0.31 from its
            // root along an axis. That is under half the 0.75 spacing, so items start apart.
            part->GetTransform().LocalPosition(
                {size(random) - 0.2f, size(random) - 0.2f, size(random) - 0.2f});
            part->GetTransform().LocalEulerAngles({90.0f * static_cast<float>(kind(random)), 0, 0});
            const float s = size(random);
            switch (kind(random)) {
            case 0:
                part->AddComponent<SphereCollider>()->Radius(s * 0.6f);
                break;
            case 1:
                part->AddComponent<BoxCollider>()->Size({s, s * 0.8f, s * 1.2f});
                break;
            case 2: {
                auto* cylinder = part->AddComponent<CylinderCollider>();
                cylinder->Radius(s * 0.5f);
                cylinder->Height(s);
                break;
            }
            default: {
                auto* capsule = part->AddComponent<CapsuleCollider>();
                capsule->Radius(s * 0.35f);
                capsule->Height(s * 1.4f);
                break;
            }
            }
        }
    }
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return World().AwakeBodyCount() == 0; }, 12.0))
        << World().AwakeBodyCount() << " items still awake";
    for (Rigidbody* item : items) {
        const glm::vec3 p = item->GetTransform().Position();
        // A y at or below 0 means an item sank through the floor; the upper limit catches one
        // thrown out of the pile.
        EXPECT_TRUE(p.x > -3.4f && p.x < 3.4f && p.z > -3.3f && p.z < 5.7f && p.y > 0 && p.y < 3)
            << p.x << " " << p.y << " " << p.z;
    }
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransformAndPushesADynamicOne) {
    Floor();
    Rigidbody* pusher = BodyWithChildBox("Pusher", {-2, 0.5f, 0}, {1, 1, 1});
    // Being kinematic, it is moved by the test and not by gravity or by the crate it pushes.
    pusher->IsKinematic(true);
    Rigidbody* crate = BodyWithChildBox("Crate", {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
    runtime.Advance(0.5);
    ASSERT_NEAR(crate->GetTransform().Position().x, 0, 1e-3f);

    glm::vec3 target = pusher->GetTransform().Position();
    // 72 frames of 2.5 / 60 add up to 3 units, from x = -2 to 1. The gap between the faces is 2 -
    // 0.5 - 0.4 = 1.1, so they meet in the 27th frame.
    for (int frame = 0; frame < 72; ++frame) {
        target.x += 2.5f / 60.0f;
        pusher->GetTransform().Position(target);
        runtime.Step();
        ExpectNear(pusher->Position(), target, 1e-4f);
        // The tighter tolerance checks that the step does not write a rounded physics position
        // back over the transform.
        ExpectNear(pusher->GetTransform().Position(), target, 1e-6f);
    }
    // The pusher travelled 3 units; the crate was shoved along in front of it.
    const glm::vec3 cratePosition = crate->GetTransform().Position();
    // Touching, the centres are 0.5 + 0.4 = 0.9 apart; 0.85 leaves room for slight overlap and 1.5
    // for sliding ahead.
    EXPECT_GT(cratePosition.x, target.x + 0.85f);
    EXPECT_LT(cratePosition.x, target.x + 1.5f);
    EXPECT_NEAR(cratePosition.z, 0, 0.1f);

    // Moved by MovePosition it travels too, and its transform follows after the step.
    pusher->MovePosition(target + glm::vec3(0, 0, 2));
    runtime.Step();
    ExpectNear(pusher->GetTransform().Position(), target + glm::vec3(0, 0, 2), 1e-4f);
}

TEST_F(RigidbodyTest, CapsuleRadiusChangedWhileRunningWakesAndResizesTheBody) {
    Floor();
    GameObject* object = GameObject::Create("Log");
    object->GetTransform().Position({0, 0.5f, 0});
    auto* body = object->AddComponent<Rigidbody>();
    auto* capsule = object->AddComponent<CapsuleCollider>();
    capsule->Direction(0);
    capsule->Radius(0.5f);
    // The height includes both caps, so the straight part is 3 - 2 * 0.5 = 2 long and x = 0.9
    // still lies on it, at full radius.
    capsule->Height(3);
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return body->IsSleeping(); }, 4.0));
    EXPECT_NEAR(DepthBelow(0, 0), 4.0f, 0.01f);
    EXPECT_NEAR(DepthBelow(0.9f, 0), 4.0f, 0.01f);
    EXPECT_NEAR(DepthBelow(1.6f, 0), 5.0f, 0.01f) << "3 long, caps included: beyond, the ray meets the floor";

    capsule->Radius(0.25f);
    // The centre is still at y = 0.5, so the top drops from 1 to 0.75 and the depth becomes 4.25.
    EXPECT_NEAR(DepthBelow(0, 0), 4.25f, 0.01f) << "ray casts see the new radius before the next step";
    EXPECT_NEAR(DepthBelow(0.9f, 0), 4.25f, 0.01f);
    EXPECT_NEAR(DepthBelow(1.6f, 0), 5.0f, 0.01f);
    runtime.Step();
    EXPECT_FALSE(body->IsSleeping());
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return body->IsSleeping(); }, 4.0));
    // Left hanging 0.25 above the floor by the smaller radius, the capsule has to wake to fall;
    // its top then lies at 0.5, a depth of 4.5.
    EXPECT_NEAR(body->GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(DepthBelow(0, 0), 4.5f, 0.02f);
    EXPECT_NEAR(capsule->Bounds().extents.x, 1.5f, 0.01f);
    EXPECT_NEAR(capsule->Bounds().extents.z, 0.25f, 0.01f);
}

TEST_F(RigidbodyTest, ChildCollidersFormOneBodyAtTheirOffsetsAndScale) {
    GameObject* root = GameObject::Create("Dumbbell");
    root->GetTransform().Position({0, 1, 0});
    auto* body = root->AddComponent<Rigidbody>();
    // There is no floor here, so without gravity the body stays at y = 1 and a ray beside its
    // parts hits nothing.
    body->UseGravity(false);
    GameObject* boxPart = GameObject::Create("BoxPart", &root->GetTransform());
    boxPart->GetTransform().LocalPosition({1, 0, 0});
    auto* box = boxPart->AddComponent<BoxCollider>();
    box->Size({0.5f, 0.5f, 0.5f});
    GameObject* ballPart = GameObject::Create("BallPart", &root->GetTransform());
    ballPart->GetTransform().LocalPosition({-1, 0, 0});
    ballPart->GetTransform().LocalScale({2, 2, 2});
    auto* ball = ballPart->AddComponent<SphereCollider>();
    ball->Radius(0.25f);
    runtime.Advance(0.5);

    Collider* hit = nullptr;
    EXPECT_NEAR(DepthBelow(1, 0, &hit), 3.75f, 0.01f);
    EXPECT_EQ(hit, box);
    EXPECT_NEAR(DepthBelow(-1, 0, &hit), 3.5f, 0.01f) << "the part's scale doubles the radius";
    EXPECT_EQ(hit, ball);
    EXPECT_EQ(DepthBelow(0, 0), -1) << "nothing between the parts";
    EXPECT_EQ(box->AttachedRigidbody(), body);
    RaycastHit bodyHit;
    ASSERT_TRUE(Physics::Raycast(Ray{{1, 5, 0}, {0, -1, 0}}, bodyHit, 20, Layers::AllMask));
    EXPECT_EQ(bodyHit.rigidbody, body);
    EXPECT_EQ(bodyHit.transform, &root->GetTransform());

    // Scaling the object (as the enlarge tween does) scales offsets and shapes.
    root->GetTransform().LocalScale({1.5f, 1.5f, 1.5f});
    runtime.Step();
    // The offset 1 becomes 1.5 and the half size 0.25 becomes 0.375, so the top is at 1.375. The
    // box now starts at x = 1.125, which is why the ray at x = 1 misses.
    EXPECT_NEAR(DepthBelow(1.5f, 0, &hit), 4 - 0.375f, 0.01f);
    EXPECT_EQ(hit, box);
    EXPECT_EQ(DepthBelow(1, 0), -1);
    ExpectNear(box->Bounds().center, {1.5f, 1, 0}, 1e-3f);
    ExpectNear(box->Bounds().extents, {0.375f, 0.375f, 0.375f}, 1e-3f);

    // Turned a quarter about y, the box part swings to -z.
    root->GetTransform().EulerAngles({0, 90, 0});
    runtime.Step();
    EXPECT_NEAR(DepthBelow(0, -1.5f, &hit), 4 - 0.375f, 0.01f);
    EXPECT_EQ(hit, box);

    // A part switched off leaves the body.
    ballPart->SetActive(false);
    runtime.Step();
    // The quarter turn had carried the ball to z = 1.5, so a hit here would mean it was still part
    // of the body.
    EXPECT_EQ(DepthBelow(0, 1.5f), -1);
    // Without the ball the shape is lopsided about the root, yet the root must not shift.
    ExpectNear(root->GetTransform().Position(), {0, 1, 0}, 1e-4f);
}

} // namespace
