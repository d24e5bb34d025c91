/*
 * Checks that a full-screen advert holds the game still: level time, queued dispatcher steps and
 * tweens wait while the advert counts down on real time, and go on afterwards. The fixture extends
 * the timer fixture with an advert manager on a local network that has both kinds of advert ready.
 * Tests take values before the advert, advance the runtime under it and compare.
 */
#include "engine/core/Dispatcher.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/Tween.h"
#include "game/store/PlyxADManager.h"
#include "tests/game/play/TimerFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace play_test {
namespace {

// A level timer running while the local network plays a full-screen advert over the game.
class AdvertPauseTest : public TimerFixture {
  protected:
    void SetUp() override {
        TimerFixture::SetUp();
        settings = engine::SettingsStore::InMemory();
        auto local = std::make_unique<engine::LocalAdNetwork>();
        // The manager takes ownership of the network below; this plain pointer is kept for the
        // tests and is valid only until the manager is reset.
        network = local.get();
        network->RewardReady(true);
        network->InterReady(true);
        ads = std::make_unique<game::PlyxADManager>(*settings, std::move(local));
        game::PlyxADManager::SetInstance(ads.get());
    }
    void TearDown() override {
        // The shared instance is cleared first, so that it never points to a destroyed manager.
        game::PlyxADManager::SetInstance(nullptr);
        ads.reset();
        TimerFixture::TearDown();
    }

    std::unique_ptr<engine::SettingsStore> settings;
    engine::LocalAdNetwork* network = nullptr;
    std::unique_ptr<game::PlyxADManager> ads;
};

TEST_F(AdvertPauseTest, AFiveSecondAdvertCostsNoLevelTime) {
    timer->Duration(60);
    runtime.Advance(1);
    const float before = timer->Duration();
    bool answered = false, watched = false;
    ads->ShowReward("LEVEL_TIMEOUT", [&](bool result) {
        answered = true;
        watched = result;
    });
    ASSERT_TRUE(network->AdShowing());
    runtime.Advance(2);
    EXPECT_NEAR(network->ShowingSecondsLeft(), engine::LocalAdNetwork::kAdSeconds - 2, 0.05)
        << "the advert counts down on real time";
    EXPECT_FLOAT_EQ(timer->Duration(), before);
    ASSERT_TRUE(runtime.AdvanceUntil([&] { return answered; }, engine::LocalAdNetwork::kAdSeconds));
    EXPECT_TRUE(watched) << "it closed by itself when its time was up";
    EXPECT_NEAR(timer->Duration(), before, 0.05f);
    runtime.Advance(1);
    EXPECT_NEAR(timer->Duration(), before - 1, 0.05f) << "the level time runs again";
}

TEST_F(AdvertPauseTest, QueuedStepsAndTweensWaitForTheAdvertAndTheTimeScaleComesBack) {
    // Half speed instead of 1 shows that the earlier scale is restored, not merely reset to
    // normal.
    engine::Time::TimeScale(0.5f);
    float value = 0;
    engine::Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    bool queued = false;
    engine::Dispatcher::Post([&] { queued = true; }, 0.5);
    runtime.Step(0.2f); // 0.1 s of game time
    const float tweened = value;
    ads->ShowInter("next");
    runtime.Advance(3);
    EXPECT_FALSE(queued);
    EXPECT_FLOAT_EQ(value, tweened);
    EXPECT_EQ(engine::Time::TimeScale(), 0);
    ASSERT_TRUE(network->FinishShowing(engine::AdOutcome::Closed));
    EXPECT_EQ(engine::Time::TimeScale(), 0.5f);
    // At half speed this second adds 0.5 s of game time. With the 0.1 s before the advert that
    // makes 0.6 s, past the 0.5 s the queued step waits for.
    runtime.Advance(1);
    EXPECT_TRUE(queued);
    EXPECT_GT(value, tweened);
    // The time scale is global and must not slow the tests that follow.
    engine::Time::TimeScale(1);
}

} // namespace
} // namespace play_test
