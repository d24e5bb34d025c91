/*
 * Checks the advert manager against the local network, which loads adverts on the runtime's clock
 * and draws them as scene objects. A rewarded advert goes from loading to ready to showing, and
 * its result reaches the caller through the main-thread queue, so a test must advance the runtime
 * before reading the answers. The last test covers removed adverts, which have to survive in the
 * settings file.
 */
#include "game/store/PlyxADManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using engine::GameObject;
using engine::LocalAdNetwork;
using game::PlyxADManager;

class PlyxADManagerTest : public ::testing::Test {
  protected:
    // The cast is to a reference, so it throws std::bad_cast if the manager runs on another kind
    // of network.
    LocalAdNetwork& Local() { return dynamic_cast<LocalAdNetwork&>(ads->Network()); }

    // Records every answer of one ShowReward.
    std::function<void(bool)> Recorder() {
        return [this](bool watched) { answers.push_back(watched); };
    }

    // Stops as soon as the advert is ready and gives up one second after the normal loading time.
    void LoadReward() {
        ASSERT_TRUE(runtime.AdvanceUntil([this] { return ads->IsRewardReady("store"); },
                                         LocalAdNetwork::kLoadSeconds + 1));
    }

    // Finds the button by its path in the scene; null means that no advert screen with a close
    // button is up.
    static engine::Button* CloseButton() {
        GameObject* close = GameObject::Find(std::string(LocalAdNetwork::kScreenName) + "/" +
                                             LocalAdNetwork::kCloseButtonName);
        return close ? close->GetComponent<engine::Button>() : nullptr;
    }

    engine::Runtime runtime;
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::InMemory();
    // Built on the store, so it is declared after it: members are destroyed in reverse order and
    // the store outlives the manager.
    std::unique_ptr<PlyxADManager> ads = std::make_unique<PlyxADManager>(*store);
    std::vector<bool> answers;
};

TEST_F(PlyxADManagerTest, ARewardedAdvertBecomesReadyAfterLoadingAndSaysSoOnce) {
    int events = 0;
    const PlyxADManager* sender = nullptr;
    ads->OnRewardReady().AddListener([&](PlyxADManager& from, const game::AdEventArgs&) {
        ++events;
        sender = &from;
    });
    EXPECT_FALSE(ads->IsRewardReady("store"));
    runtime.Advance(LocalAdNetwork::kLoadSeconds / 2);
    EXPECT_FALSE(ads->IsRewardReady("store"));
    EXPECT_EQ(events, 0);
    // One and a half loading times have now passed, so the advert is ready; the further 5 s below
    // show that the event does not repeat while the advert waits.
    runtime.Advance(LocalAdNetwork::kLoadSeconds);
    EXPECT_TRUE(ads->IsRewardReady("store", "default"));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(sender, ads.get());
    runtime.Advance(5);
    EXPECT_EQ(events, 1);
}

TEST_F(PlyxADManagerTest, WatchedToTheEndRewardsOnceThroughTheQueue) {
    LoadReward();
    ads->ShowReward("store", Recorder());
    EXPECT_TRUE(Local().AdShowing());
    EXPECT_NE(CloseButton(), nullptr);
    // Showing uses the loaded advert up, so readiness drops at once and returns only after another
    // load.
    EXPECT_FALSE(ads->IsRewardReady("store"));
    runtime.Advance(LocalAdNetwork::kAdSeconds + 0.5);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(Local().AdShowing());
    EXPECT_EQ(CloseButton(), nullptr);
    // The next advert loads after this one, and the first answer is never repeated.
    int events = 0;
    // Added after the first advert had loaded, so the single event counted below belongs to the
    // second load.
    ads->OnRewardReady().AddListener([&](PlyxADManager&, const game::AdEventArgs&) { ++events; });
    LoadReward();
    EXPECT_EQ(events, 1);
    EXPECT_EQ(answers, std::vector<bool>{true});
}

TEST_F(PlyxADManagerTest, ClosedEarlyEarnsNothing) {
    LoadReward();
    ads->ShowReward("Chest", Recorder());
    runtime.Advance(1);
    engine::Button* close = CloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->Click());
    EXPECT_TRUE(answers.empty()) << "the answer arrives through the main-thread queue";
    // Runs well past the advert's natural end, so a late "watched" result would show up as a
    // second answer.
    runtime.Advance(LocalAdNetwork::kAdSeconds * 2);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(Local().AdShowing());
}

TEST_F(PlyxADManagerTest, WithNoAdvertLoadedNothingShowsAndTheReadyEventComesLater) {
    // Holds loading off: even three loading times later nothing is ready. The request is still
    // answered, with false, so a caller is not left waiting.
    Local().RewardReady(false);
    int events = 0;
    ads->OnRewardReady().AddListener([&](PlyxADManager&, const game::AdEventArgs&) { ++events; });
    runtime.Advance(LocalAdNetwork::kLoadSeconds * 3);
    EXPECT_FALSE(ads->IsRewardReady("life"));
    ads->ShowReward("life", Recorder());
    EXPECT_FALSE(Local().AdShowing());
    runtime.Advance(0.1);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_EQ(events, 0);
    Local().RewardReady(true);
    // Checked without advancing the runtime: the event is raised within the RewardReady call,
    // unlike the answers, which wait in the queue.
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(ads->IsRewardReady("life"));
}

TEST_F(PlyxADManagerTest, AScriptedOutcomeEndsTheAdvertWithoutAScreen) {
    struct Case {
        engine::AdOutcome outcome;
        bool watched;
    };
    for (const Case c : {Case{engine::AdOutcome::Watched, true}, Case{engine::AdOutcome::Closed, false}}) {
        answers.clear();
        // Each round shows an advert and so uses it up; a fresh one must be ready for the next.
        Local().RewardReady(true);
        Local().ScriptedOutcome(c.outcome);
        ads->ShowReward("MULTI_REWARD", Recorder());
        // With a scripted outcome the advert is over before ShowReward returns, but its answer
        // still needs a frame to arrive.
        EXPECT_FALSE(Local().AdShowing());
        EXPECT_EQ(CloseButton(), nullptr);
        runtime.Advance(0.1);
        EXPECT_EQ(answers, std::vector<bool>{c.watched});
    }
}

TEST_F(PlyxADManagerTest, AnInterstitialShowsTheAdvertScreenUntilItEnds) {
    EXPECT_FALSE(ads->IsInterReady("next"));
    ASSERT_TRUE(
        runtime.AdvanceUntil([this] { return ads->IsInterReady("next"); }, LocalAdNetwork::kLoadSeconds + 1));
    ads->ShowInter("next");
    EXPECT_TRUE(Local().AdShowing());
    EXPECT_EQ(Local().ShowingKind(), "interstitial");
    EXPECT_EQ(Local().ShowingPosition(), "next");
    runtime.Advance(LocalAdNetwork::kAdSeconds + 0.5);
    EXPECT_FALSE(Local().AdShowing());
}

TEST_F(PlyxADManagerTest, RemovedAdvertsStayRemovedInANewStoreOverTheSameFile) {
    // The process id keeps test processes running side by side out of each other's folder; the
    // removal below clears anything left under the same name.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hh-ads-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "settings.db";
    {
        // The inner block destroys this store and its manager before the file is opened again, so
        // the second manager can know of the removal only from the file.
        auto fileStore = engine::SettingsStore::Open(file);
        PlyxADManager first(*fileStore);
        first.ShowBanner();
        runtime.Advance(0.1);
        EXPECT_TRUE(first.Network().BannerShown());
        ASSERT_NE(GameObject::Find(LocalAdNetwork::kBannerName), nullptr);
        EXPECT_FALSE(first.AdRemoved());
        first.RemoveAds();
        EXPECT_TRUE(first.AdRemoved());
        EXPECT_FALSE(first.Network().BannerShown());
        runtime.Advance(0.1);
        EXPECT_EQ(GameObject::Find(LocalAdNetwork::kBannerName), nullptr);
    }
    runtime.Advance(0.1);
    {
        auto reopened = engine::SettingsStore::Open(file);
        PlyxADManager second(*reopened);
        EXPECT_TRUE(second.AdRemoved());
        second.ShowBanner();
        // An interstitial is made ready on purpose, so the refusal below comes from the removal
        // and not from a missing advert.
        dynamic_cast<LocalAdNetwork&>(second.Network()).InterReady(true);
        EXPECT_FALSE(second.IsInterReady("merge"));
        second.ShowInter("merge");
        EXPECT_FALSE(second.Network().AdShowing());
        runtime.Advance(0.1);
        EXPECT_FALSE(second.Network().BannerShown());
        EXPECT_EQ(GameObject::Find(LocalAdNetwork::kBannerName), nullptr);
        // Rewarded adverts are the player's choice and stay.
        dynamic_cast<LocalAdNetwork&>(second.Network()).RewardReady(true);
        EXPECT_TRUE(second.IsRewardReady("store"));
    }
    std::filesystem::remove_all(dir);
}

} // namespace
