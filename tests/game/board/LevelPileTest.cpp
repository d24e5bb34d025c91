/*
 * Plays one whole pick in a full level and measures how much of the sleeping pile it disturbs. The
 * fixture opens a settings store, registers the game's scenes on a runtime with a manual clock and
 * loads the level scene. The test then waits until no body is awake, finds the highest item a
 * finger can touch, drags it across the screen with fed pointer events and lets go. On each frame
 * it notes the bodies that are awake, and afterwards it checks their number and how far they lay
 * from the picked item's path ends.
 */
#include "support/DriveProcess.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/GeneratorObject.h"
#include "game/board/ObjectItem.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/Scenes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace {

using game::ObjectItem;

constexpr float kFrame = 1.0f / 60;

// The largest shipped level (stage 198, 200 items) in the real level scene, headless.
class LevelPileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The seed is set before the scene loads, so that random choices made while the level is
        // built repeat from run to run.
        engine::Random::Seed(5);
        engine::Resources::SetInstance(&resources);
        store = engine::SettingsStore::Open(data.Path() / "settings.db");
        // The stored stage counts from zero, so 197 opens stage 198. It has to be in the store
        // before the scene loads.
        store->SetInt("stage_key", 197);
        store->Flush();
        runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::ManualClock>());
        context = game::RegisterScenes(*runtime, *store, resources);
        ASSERT_TRUE(runtime->LoadScene("Main"));
    }
    void TearDown() override {
        // The runtime goes first, while the context, the store and the resources its scenes were
        // registered with still exist.
        runtime.reset();
        context.reset();
        store.reset();
        engine::Resources::SetInstance(nullptr);
    }

    engine::PhysicsWorld& World() { return runtime->ActiveScene().Service<engine::PhysicsWorld>(); }

    static glm::vec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 screen = engine::Camera::Main()->WorldToScreenPoint(world);
        return {screen.x, screen.y};
    }

    // A point a finger can touch on the item: clear of the interface, the item first under it.
    static std::optional<glm::vec2> TouchPoint(const ObjectItem& item) {
        const engine::ColliderBounds bounds = item.CombinedBounds();
        // Tries the middle of the top of the bounds, then 40% of the half width to either side.
        // With a half width of 0.5 the points lie at x offsets 0, 0.2 and -0.2, so an item with
        // its middle covered can still be found.
        for (float f : {0.0f, 0.4f, -0.4f}) {
            const glm::vec2 screen =
                ScreenOf(bounds.center + glm::vec3(f * bounds.extents.x, bounds.extents.y, 0));
            if (!engine::EventSystem::Current().RaycastAll(screen).empty())
                continue;
            engine::RaycastHit hit;
            // The collider may sit on a child of the item, so the hit is matched through the
            // transform hierarchy and not by comparing objects.
            if (engine::Physics::Raycast(engine::Camera::Main()->ScreenPointToRay(screen), hit, 100) &&
                hit.collider && hit.collider->GetTransform().IsChildOf(&item.GetTransform()))
                return screen;
        }
        return std::nullopt;
    }

    testing_support::TempDir data{"level-pile"};
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    std::unique_ptr<engine::SettingsStore> store;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<game::GameContext> context;
};

TEST_F(LevelPileTest, TheShippedPileSleepsAndAPickWakesOnlyWhatItTouches) {
    runtime->Step(kFrame);
    const std::vector<ObjectItem*> items = game::GeneratorObject::Instance().BoardItems();
    ASSERT_GE(items.size(), 190u);
    // The pile must be fully asleep before the pick, or bodies still settling would be counted as
    // woken by it.
    ASSERT_TRUE(runtime->AdvanceUntil([&] { return World().AwakeBodyCount() == 0; }, 6.0))
        << World().AwakeBodyCount() << " bodies still awake after 6 s";

    ObjectItem* picked = nullptr;
    // The height is compared first, so the raycasts in TouchPoint run only for items that would
    // replace the current choice.
    for (ObjectItem* item : items)
        if ((!picked || item->GetTransform().Position().y > picked->GetTransform().Position().y) &&
            TouchPoint(*item))
            picked = item;
    ASSERT_NE(picked, nullptr);
    const glm::vec3 start = picked->GetTransform().Position();
    const glm::vec2 from = *TouchPoint(*picked);
    const glm::vec3 camera = engine::Camera::Main()->GetTransform().Position();
    // The drag ends half the orthographic size above the middle of the view, which is a quarter of
    // the view's height.
    const glm::vec2 to = ScreenOf({0, 2.5f, camera.z + engine::Camera::Main()->OrthographicSize() / 2});

    // Every body that is awake at some frame of the pick, and where it was then.
    std::map<ObjectItem*, glm::vec3> woken;
    size_t most = 0;
    auto frame = [&] {
        runtime->Step(kFrame);
        most = std::max(most, World().AwakeBodyCount());
        // The map's emplace keeps the first entry, so a body that stays awake and rolls on is
        // judged by where it was first seen awake. The picked item is left out here but still
        // counts in the total of awake bodies.
        for (ObjectItem* item : items)
            if (item != picked && item->rigidBody && !item->rigidBody->IsSleeping())
                woken.emplace(item, item->GetTransform().Position());
    };
    engine::Input::FeedPointer(engine::PointerPhase::Down, from);
    frame();
    ASSERT_TRUE(picked->isDraging) << "the top item takes the finger";
    for (int i = 1; i <= 60; ++i) {
        // Sixty equal steps make a drag of one second; at i = 30 the finger is halfway.
        engine::Input::FeedPointer(engine::PointerPhase::Move, from + (to - from) * (i / 60.0f));
        frame();
    }
    const glm::vec3 released = picked->GetTransform().Position();
    engine::Input::FeedPointer(engine::PointerPhase::Up, to);
    for (int i = 0; i < 180; ++i)
        frame();
    const glm::vec3 landed = picked->GetTransform().Position();

    EXPECT_LE(most, 40u) << "a pick wakes a few dozen bodies at most, not the pile";
    for (const auto& [item, at] : woken) {
        // Near where it was taken, let go, or came to rest after its fall.
        float nearest = 1e9f;
        // Only x and z are compared, so a body's depth in the pile does not add to its distance.
        for (const glm::vec3& place : {start, released, landed})
            nearest = std::min(nearest, glm::length(glm::vec2(at.x - place.x, at.z - place.z)));
        EXPECT_LT(nearest, 2.0f) << item->GetGameObject().Name()
                                 << " woke far from where the item was taken and dropped";
    }
    EXPECT_EQ(World().AwakeBodyCount(), 0u) << "three seconds after the drop the pile sleeps again";
}

} // namespace
