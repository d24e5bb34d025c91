/*
 * Tests the two chests of the home page, from the tables that decide their contents to the page
 * that shows them. The first tests call the roll and coin functions directly; the rest open the
 * Home scene with a chosen level and stored settings, tap or wait, and then compare the widgets
 * with what StageManager holds. Time moves only when the runtime is advanced, so each animation
 * has to be given enough simulated seconds before its result is read. Tests that go through
 * several cases reopen the scene over a fresh settings store each time.
 */
#include "tests/game/play/LevelSceneFixture.h"

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/RewardType.h"
#include "game/home/ChestManager.h"
#include "game/home/ChestReward.h"
#include "game/home/Heartbeat.h"
#include "game/home/HomePage.h"
#include "game/home/HomeStart.h"
#include "game/services/PopupMananger.h"
#include "game/services/SceneLookup.h"
#include "game/store/ButtonStateManager.h"
#include "game/store/PlyxADManager.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using game::ChestManager;
using game::ChestReward;
using game::RewardType;
using game::StageManager;
using play_test::LevelSceneFixture;
using Type = ChestManager::ChestType;

// The prop depends on the chest type, a band of levels and a roll r from 0 to 1. The upper end of
// a share belongs to that share: for a level chest at level 12, r 0.5 is still HINT and 0.5001 is
// SHUFFLE.
TEST(ChestRoll, BothTablesAtTheirBoundaries) {
    struct Case {
        Type type;
        int level;
        float r;
        RewardType prop;
    };
    // Neighbouring levels such as 9 and 10 or 24 and 25 sit on both sides of a band's edge. Moving
    // a band by one level or swapping an inclusive comparison for a strict one makes a row fail.
    const std::vector<Case> cases{
        {Type::LEVEL, 9, 1.0f, RewardType::HINT},
        {Type::LEVEL, 10, 0.5f, RewardType::HINT},
        {Type::LEVEL, 12, 0.5f, RewardType::HINT},
        {Type::LEVEL, 12, 0.5001f, RewardType::SHUFFLE},
        {Type::LEVEL, 15, 0.15f, RewardType::HINT},
        {Type::LEVEL, 15, 0.3f, RewardType::SHUFFLE},
        {Type::LEVEL, 19, 0.31f, RewardType::MAGNET},
        {Type::LEVEL, 20, 0.5f, RewardType::MAGNET},
        {Type::LEVEL, 24, 0.51f, RewardType::EXTRATIME},
        {Type::LEVEL, 25, 0.25f, RewardType::HINT},
        {Type::LEVEL, 25, 0.85f, RewardType::MAGNET},
        {Type::LEVEL, 80, 0.86f, RewardType::EXTRATIME},
        {Type::LEVEL, 80, 0.0f, RewardType::HINT},
        {Type::REWARD_START, 4, 1.0f, RewardType::HINT},
        {Type::REWARD_START, 5, 0.9f, RewardType::HINT},
        {Type::REWARD_START, 9, 0.91f, RewardType::SHUFFLE},
        {Type::REWARD_START, 10, 0.5f, RewardType::HINT},
        {Type::REWARD_START, 14, 0.51f, RewardType::SHUFFLE},
        {Type::REWARD_START, 15, 0.3f, RewardType::HINT},
        {Type::REWARD_START, 15, 0.9f, RewardType::SHUFFLE},
        {Type::REWARD_START, 19, 0.95f, RewardType::MAGNET},
        {Type::REWARD_START, 20, 0.35f, RewardType::HINT},
        {Type::REWARD_START, 20, 0.55f, RewardType::SHUFFLE},
        {Type::REWARD_START, 24, 0.9f, RewardType::MAGNET},
        {Type::REWARD_START, 24, 0.91f, RewardType::EXTRATIME},
        {Type::REWARD_START, 25, 0.3f, RewardType::HINT},
        {Type::REWARD_START, 25, 0.6f, RewardType::SHUFFLE},
        {Type::REWARD_START, 25, 0.9f, RewardType::MAGNET},
        {Type::REWARD_START, 99, 1.0f, RewardType::EXTRATIME},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChestReward::RollProp(c.type, c.level, c.r), c.prop)
            << (c.type == Type::LEVEL ? "level" : "star") << " chest, level " << c.level << ", r " << c.r;
}

// The second number of a range is not itself paid out: the claim test below, at level 12 with
// range 6 to 12, expects at least 6 and fewer than 12 coins.
TEST(ChestRoll, CoinsDependOnTheChestAndTheLevel) {
    using Range = std::pair<int, int>;
    EXPECT_EQ(ChestReward::CoinRange(Type::LEVEL, 9), Range(5, 10));
    EXPECT_EQ(ChestReward::CoinRange(Type::LEVEL, 10), Range(6, 12));
    EXPECT_EQ(ChestReward::CoinRange(Type::LEVEL, 15), Range(7, 14));
    EXPECT_EQ(ChestReward::CoinRange(Type::LEVEL, 24), Range(8, 16));
    EXPECT_EQ(ChestReward::CoinRange(Type::LEVEL, 25), Range(10, 19));
    // A level chest pays by level, while the star chest keeps one wide range at the low, middle
    // and high level tried here.
    for (int level : {1, 12, 30})
        EXPECT_EQ(ChestReward::CoinRange(Type::REWARD_START, level), Range(5, 19)) << level;
}

class ChestsTest : public LevelSceneFixture {
  protected:
    // Looked up on each call, so that a test which opens Home again gets the current page and not
    // a pointer from the previous round. Home must be loaded, because front() needs a non-empty
    // list.
    game::HomePage& Page() { return *game::FindObjectsOfType<game::HomePage>().front(); }
    ChestManager& LevelChest() { return *Page().LevelChest.Get(); }
    ChestManager& StarChest() { return *Page().StarChest.Get(); }
    static float Bar(ChestManager& chest) { return chest.proccess->FillAmount(); }
    // Null means that the chest popup is not open, which tests use both to require it and to check
    // that it has closed.
    game::ChestReward* Popup() {
        game::PopupMananger& popups = *game::PopupMananger::Current();
        if (!popups.IsOpen(game::PopupWidget::CHEST_REWARD))
            return nullptr;
        return popups.Find(game::PopupWidget::CHEST_REWARD)->GetComponentInChildren<game::ChestReward>(true);
    }
    // Advances in small steps; true when the chest's burst showed at some point.
    bool BurstWithin(ChestManager& chest, double seconds) {
        // The burst hides itself again, so a single look at the end would miss it; it is sampled
        // after each step instead. The loop goes on after a hit, so the whole time has passed on
        // return and callers can check the settled state.
        bool seen = false;
        for (double t = 0; t < seconds; t += 0.05) {
            runtime.Advance(0.05);
            seen = seen || chest.Explosion->ActiveSelf();
        }
        return seen;
    }
};

TEST_F(ChestsTest, AClosedLevelChestShowsItsProgressAndTellsWhatIsMissing) {
    Open("Home", 7, {}, 0.1);
    ChestManager& chest = LevelChest();
    // The chest opens at level 10 when no chest level is stored, so level 7 reads 7/10 and fills
    // 0.7 of the bar.
    EXPECT_EQ(chest.title->Value(), "7/10");
    EXPECT_NEAR(Bar(chest), 0.7f, 1e-6);
    EXPECT_FALSE(chest.IsOpen());
    EXPECT_TRUE(chest.normal->ActiveSelf());
    EXPECT_FALSE(chest.Open->ActiveSelf());
    EXPECT_FALSE(chest.heartbeat) << "a closed chest stops pulsing";

    chest.OnClick();
    runtime.Advance(0.5);
    game::ChestReward* popup = Popup();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->TipsPanel->ActiveSelf());
    EXPECT_FALSE(popup->RewardPanel->ActiveSelf());
    EXPECT_TRUE(popup->TipsLevelChest->ActiveSelf());
    EXPECT_FALSE(popup->TipsRewardChest->ActiveSelf());
    EXPECT_EQ(popup->TipsTitle->Value(), "Reach level 10 to open!");
    EXPECT_EQ(popup->PopupTitle->Value(), "Level Chest");
    EXPECT_TRUE(popup->Reward().empty());
    EXPECT_EQ(StageManager::Instance().GetChestLevel(), 10) << "a closed chest is not spent";
}

TEST_F(ChestsTest, AnOpenLevelChestIsSpentByTheTapAndMayStayOpen) {
    Open("Home", 25, {{std::string(StageManager::ChestLevelKey), 10}}, 0.1);
    ChestManager& chest = LevelChest();
    EXPECT_TRUE(chest.IsOpen());
    EXPECT_EQ(chest.title->Value(), "25/10");
    EXPECT_FLOAT_EQ(Bar(chest), 1.0f) << "a bar above full shows full";
    ASSERT_TRUE(chest.heartbeat) << "an open chest pulses";
    engine::Transform& pulsing = chest.heartbeat->GetTransform();
    float largest = 0;
    // Forty steps of 0.05 s cover two seconds of pulsing. The largest sample is kept because one
    // reading could fall anywhere in the pulse.
    for (int i = 0; i < 40; ++i) {
        runtime.Advance(0.05);
        largest = std::max(largest, pulsing.LocalScale().x);
    }
    // The peak can fall between two samples, so the lower bound is looser than the upper one.
    EXPECT_GT(largest, 1.04f);
    EXPECT_LE(largest, 1.06f + 1e-4f);
    EXPECT_LT(pulsing.LocalScale().x, largest) << "it shrinks back after 0.8 s";
    // The tap moves the target from 10 to 20. Level 25 still reaches that, so the chest remains
    // open; at level 12, as in the next test, it closes.
    chest.OnClick();
    EXPECT_EQ(StageManager::Instance().GetChestLevel(), 20);
    EXPECT_TRUE(chest.IsOpen());
    EXPECT_EQ(chest.title->Value(), "25/20");
    runtime.Advance(0.5);
    ASSERT_TRUE(Popup());
    EXPECT_TRUE(Popup()->RewardPanel->ActiveSelf());
}

TEST_F(ChestsTest, ThePlainClaimGrantsTheRollOnceAndClosesThePopup) {
    Open("Home", 12, {{std::string(StageManager::ChestLevelKey), 10}}, 0.1);
    StageManager& store = StageManager::Instance();
    // Totals are taken before the tap, so the later comparisons hold whatever amounts the store
    // starts with.
    const int coins = store.GetGoldCoin();
    const int hints = store.GetPropHintCount();
    const int shuffles = store.GetShuffleCount();
    LevelChest().OnClick();
    runtime.Advance(0.2);
    game::ChestReward* popup = Popup();
    ASSERT_TRUE(popup);
    // Held by value, since it is read again after the popup has closed.
    const auto reward = popup->Reward();
    ASSERT_EQ(reward.size(), 2u);
    ASSERT_TRUE(reward.count(RewardType::GOLDCOIN));
    EXPECT_GE(reward.at(RewardType::GOLDCOIN), 6);
    EXPECT_LT(reward.at(RewardType::GOLDCOIN), 12);
    // The roll is random here, but at level 12 a level chest gives only HINT or SHUFFLE. Whatever
    // is not a hint must therefore be a shuffle, and at() throws if neither was rolled.
    const bool hint = reward.count(RewardType::HINT) > 0;
    EXPECT_EQ(reward.at(hint ? RewardType::HINT : RewardType::SHUFFLE), 2);
    EXPECT_FALSE(popup->button->GetGameObject().ActiveSelf()) << "the claims show once the chest has opened";
    runtime.Advance(2.0);
    EXPECT_TRUE(popup->button->GetGameObject().ActiveSelf());

    popup->Claim();
    // The totals are read after the claim animation has run out, so the test does not depend on
    // the moment within it at which the reward is added.
    runtime.Advance(3.0);
    EXPECT_EQ(store.GetGoldCoin(), coins + reward.at(RewardType::GOLDCOIN));
    EXPECT_EQ(store.GetPropHintCount(), hints + (hint ? 2 : 0));
    EXPECT_EQ(store.GetShuffleCount(), shuffles + (hint ? 0 : 2));
    EXPECT_FALSE(Popup()) << "the claim animation closes the popup";
    EXPECT_EQ(store.GetChestLevel(), 20);
    EXPECT_FALSE(LevelChest().IsOpen());
}

// The target is 50 for the first opening, 100 after 1 to 10 openings and 150 from 11 on, as far as
// the cases sample it.
TEST_F(ChestsTest, TheStarChestTargetGrowsWithItsOpenings) {
    struct Case {
        int opened;
        int target;
    };
    for (const Case& c : std::vector<Case>{{0, 50}, {1, 100}, {10, 100}, {11, 150}, {40, 150}}) {
        SCOPED_TRACE(c.opened);
        // The cases share one test, so the fixture is torn down by hand and given an empty store;
        // otherwise the openings saved in one round would count in the next. The test framework
        // calls TearDown once more at the end, so it has to bear repeated calls.
        TearDown();
        settings = engine::SettingsStore::InMemory();
        Open("Home", 3,
             {{std::string(StageManager::StarRewardCountKey), c.opened},
              {std::string(StageManager::ChestStarKey), 160}},
             0.1);
        // With 160 stars even the largest target, 150, is met, so the chest is open in each round.
        ChestManager& chest = StarChest();
        EXPECT_EQ(chest.Target(), c.target);
        ASSERT_TRUE(chest.IsOpen());
        chest.OnClick();
        StageManager& store = StageManager::Instance();
        // Opening takes off the target and keeps the surplus. After one earlier opening the target
        // is 100, so 160 stars leave 60.
        EXPECT_EQ(store.GetChestStar(), 160 - c.target);
        EXPECT_EQ(store.StarRewardCount(), c.opened + 1);
        EXPECT_EQ(chest.Shown(), 160 - c.target);
    }
}

TEST_F(ChestsTest, StarsWonFlyIntoTheStarChestWhichBurstsWhenTheyFillIt) {
    // Has to be set before Home opens. The stored 53 stars already include these 9, so the page
    // starts at 53 - 9 = 44 and counts up as they arrive.
    game::MonoUtils::StarReward = 9;
    Open("Home", 3, {{std::string(StageManager::ChestStarKey), 53}}, 0.02);
    ChestManager& chest = StarChest();
    EXPECT_EQ(chest.title->Value(), "44/50");
    EXPECT_FALSE(chest.IsOpen());
    EXPECT_NEAR(Bar(chest), 44.0f / 50, 1e-6);
    // The count passes the target of 50 on its way from 44 to 53, which is what sets off the
    // burst.
    EXPECT_TRUE(BurstWithin(chest, 4.0));
    EXPECT_EQ(chest.title->Value(), "53/50");
    EXPECT_TRUE(chest.IsOpen());
    EXPECT_FLOAT_EQ(Bar(chest), 1.0f);
    EXPECT_EQ(game::MonoUtils::StarReward, 0) << "the stars are shown once";
    EXPECT_FALSE(chest.Explosion->ActiveSelf()) << "the burst hides again";
}

TEST_F(ChestsTest, TheStarChestBurstsOnlyWhenThisLevelFillsIt) {
    struct Case {
        int gathered;
        int reward;
        bool burst;
        const char* first;
        const char* last;
    };
    // A burst needs a count that starts below 50 and ends at or above it. 53 without a reward and
    // 55 to 60 were full before, and 7 to 12 stays short, so none of these rows bursts.
    for (const Case& c : std::vector<Case>{{53, 0, false, "53/50", "53/50"},
                                           {20, 0, false, "20/50", "20/50"},
                                           {60, 5, false, "55/50", "60/50"},
                                           {12, 5, false, "7/50", "12/50"}}) {
        SCOPED_TRACE(c.first);
        TearDown();
        settings = engine::SettingsStore::InMemory();
        game::MonoUtils::StarReward = c.reward;
        Open("Home", 3, {{std::string(StageManager::ChestStarKey), c.gathered}}, 0.02);
        EXPECT_EQ(StarChest().title->Value(), c.first);
        EXPECT_EQ(BurstWithin(StarChest(), 3.0), c.burst) << "only a chest this level filled bursts";
        EXPECT_EQ(StarChest().title->Value(), c.last);
    }
}

TEST_F(ChestsTest, LevelJumpsRedrawTheLabelAndTheChests) {
    struct Case {
        int from;
        const char* type;
        int to;
    };
    // A step back stops at level 1, so back5 from 3 gives 1 and not -2. A number is taken as the
    // level itself, and unknown text leaves the level alone.
    for (const Case& c : std::vector<Case>{{3, "back5", 1},
                                           {3, "next5", 8},
                                           {3, "next", 4},
                                           {3, "back", 2},
                                           {1, "back", 1},
                                           {7, "40", 40},
                                           {7, "nonsense", 7}}) {
        SCOPED_TRACE(std::string(c.type) + " from " + std::to_string(c.from));
        TearDown();
        settings = engine::SettingsStore::InMemory();
        Open("Home", c.from, {}, 0.02);
        Page().SetLevel(c.type);
        EXPECT_EQ(StageManager::Instance().Stage(), c.to);
        EXPECT_EQ(Page().level->Value(), "LEVEL " + std::to_string(c.to));
        EXPECT_EQ(LevelChest().Shown(), c.to);
    }
}

TEST_F(ChestsTest, OnlyTheCrownOfTheUfoStepShows) {
    // Steps count from 1 and crowns from index 0: step 2 shows crown 1, step 3 shows crown 2, and
    // step 0 shows none.
    for (int step : {0, 2, 3}) {
        SCOPED_TRACE(step);
        TearDown();
        settings = engine::SettingsStore::InMemory();
        Open("Home", 12, {{std::string(StageManager::UfoStepKey), step}}, 0.05);
        const game::HomeStart& start = *game::FindObjectsOfType<game::HomeStart>().front();
        ASSERT_EQ(start.Crowns.size(), 3u);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(start.Crowns[i]->ActiveSelf(), step == i + 1) << "crown " << i;
    }
}

TEST_F(ChestsTest, TheNoAdsButtonShowsUntilTheRemovalIsBought) {
    Open("Home", 3, {}, 0.05);
    game::HomePage& page = Page();
    ASSERT_TRUE(page.AdsRemove);
    EXPECT_TRUE(page.AdsRemove->ActiveSelf());
    EXPECT_FALSE(page.SpecialHint->ActiveSelf()) << "no limited-time offer runs";
    auto* state = page.AdsRemove->GetComponent<game::ButtonStateManager>();
    ASSERT_TRUE(state);

    std::vector<std::string> bought;
    std::function<void(bool)> answer;
    // Stands in for the shop and keeps the callback instead of answering. The test can then see
    // the button while it is loading and choose the outcome itself.
    page.Purchase = [&](const std::string& product, std::function<void(bool)> done) {
        bought.push_back(product);
        answer = std::move(done);
    };
    page.RemoveAds(*state);
    EXPECT_EQ(state->State(), game::ButtonState::LOADING);
    answer(false);
    EXPECT_EQ(state->State(), game::ButtonState::NORMAL) << "a failed purchase only restores the button";
    EXPECT_TRUE(page.AdsRemove->ActiveSelf());
    // After the failure the button must accept a second try; this call also stores a new callback
    // in answer.
    page.RemoveAds(*state);
    answer(true);
    EXPECT_EQ(bought, (std::vector<std::string>{"RemoveAds", "RemoveAds"}));
    EXPECT_TRUE(game::PlyxADManager::Instance().AdRemoved());
    EXPECT_FALSE(page.AdsRemove->ActiveSelf());
}

} // namespace
