/*
 * Checks when posted actions and newly made systems get their turn in the frame loop. Actions wait
 * in a queue until a Step of the runtime on the main thread, may carry a delay, and can be tied to
 * a component whose destruction cancels them. Work added during a frame waits for a later one.
 */
#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

#include <gtest/gtest.h>

#include <thread>

using namespace engine;

namespace {

class Plain : public Component {};

TEST(Dispatcher, RunsOnALaterFrameAfterItsDelay) {
    Runtime runtime;
    std::vector<std::pair<std::string, int64_t>> ran;
    Dispatcher::Post([&] { ran.emplace_back("now", Time::FrameCount()); });
    Dispatcher::Post([&] { ran.emplace_back("half", Time::FrameCount()); }, 0.5);
    runtime.Step();
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0].first, "now");

    // Posted during a frame: never in that same frame.
    Dispatcher::Post([&] { Dispatcher::Post([&] { ran.emplace_back("nested", Time::FrameCount()); }); });
    // Frame 2 runs the outer action, which posts the nested one; frame 3 runs that.
    runtime.Step();
    runtime.Step();
    ASSERT_EQ(ran.size(), 2u);
    EXPECT_EQ(ran[1].first, "nested");
    EXPECT_EQ(ran[1].second, 3);

    runtime.AdvanceUntil([&] { return ran.size() == 3; }, 2.0);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[2].first, "half");
    // The action fires on the first frame at or after 0.5 s, so it may be late by up to one 1/60 s
    // frame.
    EXPECT_NEAR(Time::GameTime(), 0.5, 1.0 / 60 + 1e-6);
}

TEST(Dispatcher, ActionOfDestroyedComponentDoesNothing) {
    Runtime runtime;
    auto* owner = GameObject::Create("owner")->AddComponent<Plain>();
    int kept = 0, dropped = 0;
    Dispatcher::Post(
        owner, [&] { ++dropped; }, 0.2);
    Dispatcher::Post([&] { ++kept; }, 0.2);
    // The owner is gone long before the 0.2 s delay ends. The dropped action must also leave the
    // queue, which Pending checks below.
    GameObject::Destroy(&owner->GetGameObject());
    runtime.Advance(0.5);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(runtime.GetDispatcher().Pending(), 0u);
}

TEST(Dispatcher, PostsFromOtherThreadsArriveOnTheMainThread) {
    Runtime runtime;
    std::atomic<int> count{0};
    // A plain bool is enough because the actions write it while Step runs them on the main thread,
    // after the workers have been joined.
    bool allOnMain = true;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&] {
            for (int i = 0; i < 50; ++i)
                runtime.GetDispatcher().Enqueue(
                    [&] {
                        allOnMain = allOnMain && Runtime::IsMainThread();
                        ++count;
                    },
                    0, {}, false);
        });
    for (auto& worker : workers)
        worker.join();
    runtime.Step();
    // Four threads with 50 actions each.
    EXPECT_EQ(count.load(), 200);
    EXPECT_TRUE(allOnMain);
}

} // namespace

namespace {
struct LateSystem final : EngineSystem {
    int updates = 0;
    void Update() override { ++updates; }
};
struct MakerSystem final : EngineSystem {
    void Update() override {
        // Many new systems during the pass: the list they join grows while it is walked.
        Runtime::Current().System<LateSystem>();
        for (int i = 0; i < 64; ++i)
            (void)Runtime::Current().FindSystem<LateSystem>();
    }
};
} // namespace

// The first Step creates LateSystem in the middle of the pass, so its count stays 0. In the second
// Step it takes part from the start and reaches 1.
TEST(Runtime, SystemMadeDuringAnUpdatePassStartsNextFrame) {
    Runtime runtime;
    runtime.System<MakerSystem>();
    runtime.Step();
    ASSERT_NE(runtime.FindSystem<LateSystem>(), nullptr);
    EXPECT_EQ(runtime.FindSystem<LateSystem>()->updates, 0);
    runtime.Step();
    EXPECT_EQ(runtime.FindSystem<LateSystem>()->updates, 1);
}
