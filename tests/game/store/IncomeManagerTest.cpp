#include "game/store/IncomeManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/storage/SettingsStore.h"
#include "game/store/PlyxADManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace game {
namespace {

// Pacing over the local advert network, which always has an interstitial loaded unless told not to.
class IncomeManagerTest : public ::testing::Test {
  protected:
    IncomeManagerTest() : settings(engine::SettingsStore::InMemory()) {
        auto local = std::make_unique<engine::LocalAdNetwork>();
        network = local.get();
        network->InterReady(true);
        ads = std::make_unique<PlyxADManager>(*settings, std::move(local));
        PlyxADManager::SetInstance(ads.get());
        income = engine::GameObject::Create("IncomeManager")->AddComponent<IncomeManager>();
        income->AdBreak = [this](bool show) { breaks.push_back(show); };
    }
    ~IncomeManagerTest() override { PlyxADManager::SetInstance(nullptr); }

    // Asks at "merge"; whether the advert break opened.
    bool Ask() {
        const size_t before = breaks.size();
        income->ShowInter("merge");
        return breaks.size() > before;
    }

    void FinishAdvert() {
        if (network->AdShowing())
            network->FinishShowing(engine::AdOutcome::Closed);
    }

    engine::Runtime runtime;
    std::unique_ptr<engine::SettingsStore> settings;
    engine::LocalAdNetwork* network = nullptr;
    std::unique_ptr<PlyxADManager> ads;
    IncomeManager* income = nullptr;
    std::vector<bool> breaks;
};

TEST_F(IncomeManagerTest, InterstitialsWaitTwoMinutesAfterTheLastOne) {
    EXPECT_FALSE(Ask()) << "none in the first two minutes of the run";
    runtime.Advance(119);
    EXPECT_FALSE(Ask());
    runtime.Advance(2);
    ASSERT_TRUE(Ask());
    EXPECT_NEAR(income->inter_last_time, engine::Time::RealtimeSinceStartup(), 1e-6);
    EXPECT_FALSE(network->AdShowing()) << "the advert break shows first";
    runtime.Advance(IncomeManager::kBreakDelay + 0.1);
    EXPECT_EQ(breaks, (std::vector<bool>{true, false}));
    EXPECT_EQ(network->ShowingKind(), "interstitial");
    EXPECT_EQ(network->ShowingPosition(), "merge");
    FinishAdvert();

    runtime.Advance(119);
    EXPECT_FALSE(Ask());
    runtime.Advance(2);
    EXPECT_TRUE(Ask());
}

TEST_F(IncomeManagerTest, ARewardedAdvertHoldsInterstitialsBackForSixtyThreeSeconds) {
    runtime.Advance(200);
    income->ShowReward();
    runtime.Advance(62);
    EXPECT_FALSE(Ask()) << "the last interstitial was long ago, but a reward was just paid";
    runtime.Advance(2);
    EXPECT_TRUE(Ask());
}

TEST_F(IncomeManagerTest, NoInterstitialReadyOpensNoBreakAndKeepsTheTime) {
    runtime.Advance(130);
    network->InterReady(false);
    EXPECT_FALSE(Ask());
    EXPECT_EQ(income->inter_last_time, 0);
    runtime.Advance(1);
    EXPECT_FALSE(network->AdShowing());
}

} // namespace
} // namespace game
