/*
 * Builds small physics scenes for the tests and gives them one runtime to step. Static boxes carry
 * just a collider, while a body has its Rigidbody on the root and its box on a child, so a hit
 * names the child's collider but the root's body. Tests create objects, step the runtime, then
 * read back transforms, ray casts or the world.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>

namespace physics_test {

// A runtime with helpers that build boxes; the floor's top face lies at y = 0.
class PhysicsFixture : public ::testing::Test {
  protected:
    engine::GameObject* StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                  bool trigger = false) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->GetTransform().Position(position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->Size(size);
        box->IsTrigger(trigger);
        return object;
    }

    // A box of height h rests with its centre at y = h / 2; the floor reaches 10 units from the
    // origin along x and z.
    engine::GameObject* Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20}); }

    // A body with its box on a child object, the way item templates are built.
    engine::Rigidbody* BodyWithChildBox(const std::string& name, const glm::vec3& position,
                                        const glm::vec3& size) {
        engine::GameObject* root = engine::GameObject::Create(name);
        root->GetTransform().Position(position);
        auto* body = root->AddComponent<engine::Rigidbody>();
        // Tests that compare collider names rely on this suffix: the box of "Item" reports as
        // "ItemPart".
        engine::GameObject* part = engine::GameObject::Create(name + "Part", &root->GetTransform());
        part->AddComponent<engine::BoxCollider>()->Size(size);
        return body;
    }

    engine::PhysicsWorld& World() { return runtime.ActiveScene().Service<engine::PhysicsWorld>(); }

    engine::Runtime runtime;
};

inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace physics_test
