/*
 * Takes one object through the life of a pooled instance: spawn under a parent, despawn, spawn
 * again without a parent, then destruction while idle. A counter in the factory tells a reused
 * instance from a newly built one. The stages build on each other and share the pool from
 * Pool::Main(), so their order matters.
 */
#include "engine/core/Pool.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(Pool, SpawnsAtOriginUnderParentAndReusesDespawned) {
    Runtime runtime;
    int built = 0;
    Pool::Factory factory = [&](Transform* parent) {
        ++built;
        GameObject* object = GameObject::Create("apple", parent);
        // Built away from the origin, so the zero position checked after Spawn has to come from
        // the pool.
        object->GetTransform().Position({5, 5, 5});
        return object;
    };
    GameObject* board = GameObject::Create("board");
    board->GetTransform().Position({1, 2, 3});

    GameObject* first = Pool::Main().Spawn("apple", factory, &board->GetTransform());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Name(), "apple(Clone)");
    EXPECT_EQ(first->GetTransform().Parent(), &board->GetTransform());
    EXPECT_EQ(first->GetTransform().Position(), glm::vec3(0));

    first->GetTransform().Position({4, 0, 0});
    first->GetTransform().EulerAngles({0, 90, 0});
    Pool::Main().Despawn(first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(Pool::Main().Idle("apple"), 1u);

    GameObject* again = Pool::Main().Spawn("apple", factory, nullptr);
    EXPECT_EQ(again, first);
    EXPECT_EQ(built, 1);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_EQ(again->GetTransform().Parent(), nullptr);
    EXPECT_EQ(again->GetTransform().Position(), glm::vec3(0));
    EXPECT_NEAR(glm::abs(glm::dot(again->GetTransform().Rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);

    // A pooled instance destroyed with its scene is not handed out again.
    Pool::Main().Despawn(again);
    GameObject::Destroy(again);
    runtime.Step();
    GameObject* fresh = Pool::Main().Spawn("apple", factory, nullptr);
    EXPECT_NE(fresh, nullptr);
    // The counter proves the rebuild; comparing pointers would not, since a new object could land
    // at the old address.
    EXPECT_EQ(built, 2);
}
