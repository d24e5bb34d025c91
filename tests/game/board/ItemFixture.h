/*
 * Gives board tests a small running scene with a camera, floor, match point, hole and pooled
 * items, together with helpers to advance it. SetUp builds the scene anew for each test and
 * TearDown resets the shared state it touched. Tests spawn or hold an item, move time forward with
 * Step or StepUntil, and then check positions or flags. Time passes in fixed frames, so results do
 * not depend on the speed of the machine.
 */
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/ItemTemplate.h"
#include "game/board/ObjectItem.h"
#include "game/board/Utils.h"
#include "game/data/MonoUtils.h"
#include "game/data/UBus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace board_test {

// The level scene in miniature: the straight-down camera, a floor with its top at y = 0, the match
// point on "Ignore Raycast" just in front of the hole, the hole, a board container at the origin,
// and items from a tiny template (one 0.5 box) carrying ObjectItem.
class ItemFixture : public ::testing::Test {
  protected:
    // Has to agree with the box size written in the template's JSON below.
    static constexpr float kItemSize = 0.5f;
    static constexpr glm::vec3 kHolePosition{0, 0, -4};
    static constexpr glm::vec3 kCameraPosition{0, 20, 0.9f};

    // Done here and not in a constructor because the ASSERT macros return from the function, which
    // a constructor does not allow.
    void SetUp() override {
        engine::Random::Seed(1234);
        game::Utils::IsPlay = true;
        // Comes before the template is used, since the JSON names its component "ObjectItem" as
        // text.
        game::RegisterBoardComponents();

        engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
        cameraObject->GetTransform().Position(kCameraPosition);
        cameraObject->GetTransform().EulerAngles({90, 0, 0});
        camera = cameraObject->AddComponent<engine::Camera>();
        camera->Orthographic(true);
        camera->OrthographicSize(6);
        camera->NearClipPlane(0.1f);
        camera->FarClipPlane(40);
        camera->IsMain(true);

        // A box one unit high centred at y = -0.5 puts its top at y = 0.
        StaticBox("Floor", {0, -0.5f, 0}, {20, 1, 20});
        // A trigger, so items pass through it. It spans z from -3.25 to -2.75 and y from -1 to 4,
        // in front of the hole at z = -4.
        engine::GameObject* matchPoint = StaticBox("MatchPoint", {0, 1.5f, -3}, {6, 5, 0.5f}, true);
        matchPoint->Layer(engine::Layers::IgnoreRaycast);

        hole = engine::GameObject::Create("Hole");
        hole->GetTransform().Position(kHolePosition);
        game::MonoUtils::HoleTarget = &hole->GetTransform();

        container = engine::GameObject::Create("Container");

        const auto json = nlohmann::json::parse(R"({
            "name": "cube",
            "collider": "compound",
            "parts": [{"shape": "box", "size": [0.5, 0.5, 0.5]}],
            "components": [{"name": "ObjectItem", "fields": {"id": "cube", "type": "normal"}}]
        })");
        auto parsed = engine::ItemTemplate::Parse(json, "cube");
        // Stops the setup on a parse error, before the result is dereferenced.
        ASSERT_TRUE(parsed);
        itemTemplate = std::move(*parsed);
    }

    void TearDown() override {
        // Cleared while the hole still exists, so the shared pointer does not outlive the scene.
        game::MonoUtils::HoleTarget = nullptr;
        game::Utils::IsPlay = true;
        game::UBus::Clear();
    }

    engine::GameObject* StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size,
                                  bool trigger = false) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->GetTransform().Position(position);
        auto* box = object->AddComponent<engine::BoxCollider>();
        box->Size(size);
        box->IsTrigger(trigger);
        return object;
    }

    // An item from the pool, placed at a world position and left to physics.
    game::ObjectItem* SpawnItem(const glm::vec3& position) {
        engine::GameObject* object = engine::Pool::Main().Spawn(
            "cube", [this](engine::Transform* parent) { return itemTemplate.Instantiate(parent); },
            &container->GetTransform());
        // Set after spawning, so the item stands where the test wants it wherever the pool
        // delivered it.
        object->GetTransform().Position(position);
        auto* item = object->GetComponent<game::ObjectItem>();
        EXPECT_NE(item, nullptr);
        return item;
    }

    // An item held at the drag height, as after a raise, with no speed samples yet.
    game::ObjectItem* HeldItem(const glm::vec3& position) {
        game::ObjectItem* item = SpawnItem(position);
        item->isDraging = true;
        // Gravity is off before the single step, so that frame does not pull the item below the
        // given height.
        item->rigidBody->UseGravity(false);
        item->SetTrigger(true);
        Step();
        return item;
    }

    glm::vec2 ScreenPoint(const glm::vec3& world) const {
        const glm::vec3 screen = camera->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }

    // One frame is 1/60 s, so Step(60) advances the game by about a second.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            runtime.Step(kFrame);
    }
    double Now() const { return engine::Time::GameTime(); }
    // Steps until the predicate holds; the game time at which it first held, or -1.
    double StepUntil(const std::function<bool()>& predicate, double maxSeconds) {
        const double start = Now();
        while (Now() - start < maxSeconds) {
            // Tested before each step, so a condition that already holds costs no frame.
            if (predicate())
                return Now();
            Step();
        }
        // The last step may have met the condition just as time ran out, so it is tested once
        // more.
        return predicate() ? Now() : -1;
    }

    static constexpr float kFrame = 1.0f / 60.0f;

    engine::Runtime runtime;
    engine::Camera* camera = nullptr;
    engine::GameObject* hole = nullptr;
    engine::GameObject* container = nullptr;
    engine::ItemTemplate itemTemplate;
};

// Inline because several test sources may include this header. The caller picks the tolerance, as
// places reached through physics need more room than exact ones.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace board_test
