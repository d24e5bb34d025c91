/*
 * Checks the rules by which the match zone takes an item or pushes it back, and what the special
 * items, the magnet and the hint do. Most tests use the fixture directly: they set a level, report
 * items or call the panel, advance the simulated time and look at the items, the card and the star
 * count. Callbacks write into optionals, so that a call that never came differs from one that
 * brought zero. The last two tests call static functions and need no scene.
 */
#include "tests/game/board/MatchFixture.h"

#include "engine/platform/LocalAdNetwork.h"
#include "engine/storage/SettingsStore.h"
#include "game/board/SmallChest.h"
#include "game/data/StageManager.h"
#include "game/store/IncomeManager.h"
#include "game/store/PlyxADManager.h"

#include <optional>

namespace board_test {
namespace {

using game::ObjectItem;
using game::UBusEventType;

// The same apple is reported twice, so only the state of the card can explain the different
// results. The first report is judged within 1.5 seconds, before the 2 seconds a card is given to
// open; the further 2 seconds then bring it well past that.
TEST_F(MatchFixture, AnItemIsWantedOnlyOnceItsCardHasOpened) {
    EXPECT_EQ(game::MonoUtils::HoleTarget.Get(), &hole->GetTransform()) << "throws aim at the hole";
    Level(2, {{"pear", 1}});
    ObjectItem* apple = Spawn("apple");
    goals->AddGoal(generator.Level->goals, {});

    // Dealt but still moving in: the apple is pushed back with the eject effect.
    Report(apple);
    runtime.Advance(kJudged);
    EXPECT_FALSE(Collected(apple));
    EXPECT_GT(apple->GetTransform().Position().z, 0.5f) << "it hopped back into the box";
    EXPECT_TRUE(ejectEffect->ActiveSelf());
    EXPECT_EQ(game::MonoUtils::StarReward, 0);

    runtime.Advance(kCardsOpen);
    ASSERT_TRUE(goals->IsTargetActived("apple"));
    // Hidden by hand, because the effect of the first push-back may still be showing and would
    // spoil the check that a collected apple plays none.
    ejectEffect->SetActive(false);
    Report(apple);
    runtime.Advance(kJudged);
    EXPECT_TRUE(Collected(apple));
    EXPECT_EQ(AppleCard(), 1);
    EXPECT_EQ(game::MonoUtils::StarReward, 1);
    EXPECT_FALSE(ejectEffect->ActiveSelf());

    ObjectItem* pear = Spawn("pear");
    Report(pear);
    runtime.Advance(kJudged);
    EXPECT_FALSE(Collected(pear)) << "no card asks for a pear";
    EXPECT_TRUE(ejectEffect->ActiveSelf());
}

TEST_F(MatchFixture, AfterTimeOutEveryDropIsPushedBackSilentlyUntilTimeStarts) {
    Level(3, {});
    DealAndOpen();
    // The time-out reaches the panel as a published event and stays in force until TIME_START.
    // Resetting the panel and dealing again in between shows that neither ends it.
    game::UBus::Publish(UBusEventType::TIME_OUT);
    panel->Reset(); // a level restart does not lift the time-out
    DealAndOpen();

    ObjectItem* apple = Spawn("apple");
    ObjectItem* clock = Spawn("clock", 1);
    Report(apple);
    Report(clock);
    runtime.Advance(kJudged);
    EXPECT_FALSE(Collected(apple));
    EXPECT_FALSE(Collected(clock)) << "special items too";
    EXPECT_FALSE(ejectEffect->ActiveSelf()) << "no eject effect and no \"Merge Fail\"";
    EXPECT_EQ(AppleCard(), 3);

    game::UBus::Publish(UBusEventType::TIME_START);
    // The apple turned away before is reported again without a new spawn, so being pushed back
    // must leave an item usable.
    Report(apple);
    runtime.Advance(kJudged);
    EXPECT_TRUE(Collected(apple));
    EXPECT_EQ(AppleCard(), 2);
}

TEST_F(MatchFixture, ACollectedClockAddsTimeAndNoStar) {
    Level(2, {});
    DealAndOpen();
    // The timer is set to 40 and stopped, so only the clock can change it. 40 plus 10 makes 50,
    // and the limit of 49.9 leaves room for rounding.
    timer->Show();
    timer->Duration(40);
    timer->Stop(true);

    ObjectItem* clock = Spawn("clock");
    Report(clock);
    EXPECT_TRUE(runtime.AdvanceUntil([&] { return timer->Duration() >= 49.9f; }, 3.0))
        << "the clock flew into the timer and added 10 seconds; left: " << timer->Duration();
    EXPECT_TRUE(Collected(clock));
    EXPECT_EQ(game::MonoUtils::StarReward, 0);
    EXPECT_EQ(AppleCard(), 2) << "a special item never counts on a card";
}

// One board for the lightning: how many pears and keys lie on it, and how many pears the bolt item
// should strike.
struct StrikeCase {
    int pears;
    int keys;
    int struck;
};

TEST_F(MatchFixture, TheLightningBoltStrikesUpToThreeDecoysAndNeverAKey) {
    // The cases separate what is announced from what is struck. With 2 pears and 1 key, three
    // targets are announced but only the 2 pears go; with 2 keys alone, two are announced and none
    // goes.
    const std::vector<StrikeCase> cases{{5, 0, 3}, {2, 1, 2}, {1, 0, 1}, {0, 2, 0}};
    for (const StrikeCase& test : cases) {
        SCOPED_TRACE(testing::Message() << test.pears << " pears, " << test.keys << " keys");
        // All cases share one board, so whatever the previous one left is switched off first and
        // is no longer an active board item.
        for (engine::Transform* child : board->GetTransform().Children())
            child->GetGameObject().SetActive(false);
        Level(1, {{"pear", test.pears}, {"chestKeyS", test.keys}});
        std::vector<ObjectItem*> pears, keys;
        for (int i = 0; i < test.pears; ++i)
            pears.push_back(Spawn("pear", static_cast<float>(i) - 2));
        for (int i = 0; i < test.keys; ++i)
            keys.push_back(Spawn("chestKeyS", static_cast<float>(i) + 2));
        ObjectItem* apple = Spawn("apple", 0.5f);

        std::optional<int> found;
        panel->lightning(3, [&](int count) { found = count; });
        // Checked before any time passes, so the callback has to come from within the call itself.
        EXPECT_EQ(found, std::min(3, test.pears + test.keys)) << "told at once, keys included";
        runtime.Advance(2.0);
        int struck = 0;
        for (ObjectItem* pear : pears)
            struck += Collected(pear) ? 1 : 0;
        EXPECT_EQ(struck, std::min(3, test.pears));
        for (ObjectItem* key : keys)
            EXPECT_FALSE(Collected(key));
        EXPECT_FALSE(Collected(apple)) << "goal items are not decoys";

        // The bolt item itself strikes the same way.
        for (ObjectItem* pear : pears)
            if (!Collected(pear))
                pear->GetGameObject().SetActive(false);
        // A full set of pears is spawned again, so the bolt item meets the same number of decoys
        // as the direct call did. The keys and the apple stay from before.
        pears.clear();
        for (int i = 0; i < test.pears; ++i)
            pears.push_back(Spawn("pear", static_cast<float>(i) - 2));
        Report(Spawn("lightning", 1));
        // Longer than the wait after the direct call, because the bolt has to be judged by the
        // zone before it strikes.
        runtime.Advance(3.0);
        struck = 0;
        for (ObjectItem* pear : pears)
            struck += Collected(pear) ? 1 : 0;
        EXPECT_EQ(struck, test.struck);
        for (ObjectItem* key : keys)
            EXPECT_FALSE(Collected(key));
    }
}

TEST_F(MatchFixture, TheEnlargerGrowsAWantedItemOrElseAKey) {
    // The three drops build on each other: the first enlarges the key, the second the apple, and
    // both stay that way. The third therefore finds no candidate, and the pear shows that an
    // ordinary decoy is not taken instead.
    Level(2, {{"chestKeyS", 1}});
    ObjectItem* apple = Spawn("apple");
    ObjectItem* key = Spawn("chestKeyS", 1);

    // No card open yet: the key is the fallback.
    Report(Spawn("enlarger", -1));
    runtime.Advance(kJudged);
    EXPECT_TRUE(key->IsEnlarge());
    EXPECT_FALSE(apple->IsEnlarge());

    DealAndOpen();
    Report(Spawn("enlarger", -1));
    runtime.Advance(kJudged);
    EXPECT_TRUE(apple->IsEnlarge()) << "an open card's item goes first";

    // Open card but its item is enlarged already, key enlarged too: nothing left to grow.
    ObjectItem* pear = Spawn("pear", 2);
    Report(Spawn("enlarger", -1));
    runtime.Advance(kJudged);
    EXPECT_FALSE(pear->IsEnlarge());
}

TEST_F(MatchFixture, SuckUpWithNothingToSuckReportsZeroAtOnce) {
    // No card is dealt here, so the apple is not wanted yet and the pear never is. The callback
    // must come before SuckUp returns, and the magnet must stay hidden.
    Level(2, {{"pear", 3}});
    Spawn("pear");
    Spawn("apple", 1); // wanted, but its card has not opened

    std::optional<int> merged;
    panel->SuckUp(8, [&](int count) { merged = count; });
    EXPECT_EQ(merged, 0);
    EXPECT_FALSE(magnet->ActiveSelf());
}

TEST_F(MatchFixture, MagnetItemsTurnedAwayStillEndTheSuckUp) {
    Level(5, {});
    DealAndOpen();
    for (int i = 0; i < 3; ++i)
        Spawn("apple", static_cast<float>(i) - 1);
    // Play is switched off beforehand, so the later check proves that the end of the suck-up
    // switches it on again.
    game::Utils::IsPlay = false;

    std::optional<int> merged;
    panel->SuckUp(8, [&](int count) { merged = count; });
    // The callback must still be waiting while the items fly. Eight were asked for, but with three
    // apples on the board only three are under way.
    ASSERT_FALSE(merged);
    EXPECT_TRUE(magnet->ActiveSelf());
    EXPECT_EQ(panel->AutoMergeCount, 3);
    runtime.Advance(0.3);
    game::UBus::Publish(UBusEventType::TIME_OUT); // every one of them is pushed back
    EXPECT_TRUE(runtime.AdvanceUntil([&] { return merged.has_value(); }, 2.0))
        << "the caller never heard the end";
    // The count covers the items that arrived, not those collected: all 3 are reported although
    // each was pushed back and the card still wants 5.
    EXPECT_EQ(merged, 3);
    EXPECT_TRUE(game::Utils::IsPlay);
    EXPECT_EQ(AppleCard(), 5);
    runtime.Advance(1.5);
    EXPECT_FALSE(magnet->ActiveSelf());
}

TEST_F(MatchFixture, MagnetItemsArriveThroughTheZoneAndCountWithoutDoorsOrAdCount) {
    Level(5, {});
    DealAndOpen();
    for (int i = 0; i < 2; ++i)
        Spawn("apple", static_cast<float>(i));

    std::optional<int> merged;
    panel->SuckUp(2, [&](int count) { merged = count; });
    EXPECT_TRUE(runtime.AdvanceUntil([&] { return merged.has_value(); }, 2.0));
    EXPECT_EQ(merged, 2);
    runtime.Advance(kJudged);
    // Both magnet apples count on the card, 5 - 2 = 3, and each brings a star. Only the match
    // count leaves them out.
    EXPECT_EQ(AppleCard(), 3);
    EXPECT_EQ(game::MonoUtils::StarReward, 2);
    EXPECT_EQ(panel->matchCount, 0) << "magnet items do not count towards the interstitial";

    // A hint flies through the zone the same way and counts.
    ObjectItem* apple = Spawn("apple");
    std::optional<bool> hinted;
    panel->Hint([&](bool ok) { hinted = ok; });
    // The answer comes at once and says only that an apple was found and sent off; it is collected
    // later, as time advances.
    EXPECT_EQ(hinted, true);
    runtime.Advance(kJudged);
    EXPECT_TRUE(Collected(apple));
    EXPECT_EQ(panel->matchCount, 1);
    // Emptied so that the first answer cannot be taken for the second.
    hinted.reset();
    panel->Hint([&](bool ok) { hinted = ok; });
    EXPECT_EQ(hinted, false) << "no apple left on the board";
}

TEST_F(MatchFixture, EveryFifthWantedHandDropFromStageThreeAsksForAnInterstitial) {
    auto settings = engine::SettingsStore::InMemory();
    // These managers live on the test's stack and are installed as global instances, so they must
    // be removed again before the test returns.
    game::StageManager store(*settings, resources);
    game::StageManager::SetInstance(&store);
    auto local = std::make_unique<engine::LocalAdNetwork>();
    // The ad manager takes ownership of the network below. This pointer is kept to steer it and is
    // valid only as long as the manager lives.
    engine::LocalAdNetwork* network = local.get();
    network->InterReady(true);
    game::PlyxADManager ads(*settings, std::move(local));
    game::PlyxADManager::SetInstance(&ads);
    game::IncomeManager* income = game::IncomeManager::Instance();

    // Twenty apples are wanted, so ten drops cannot finish the card and each drop is a wanted one.
    Level(20, {});
    DealAndOpen();
    std::vector<int> asked;
    for (int drop = 1; drop <= 10; ++drop) {
        store.SetStage(drop <= 5 ? 1 : 2); // stage 2 for the first five, then stage 3
        // Besides lifting the cool-down, -1000 serves as a marker: after the drop, a higher value
        // means that a break was opened. It is therefore set again for each drop.
        income->inter_last_time = income->reward_last_time = -1000; // no cool-down in the way
        Report(Spawn("apple"));
        runtime.Advance(kJudged);
        // An ad left open would still be showing at the next drop, so it is closed first.
        if (network->AdShowing())
            network->FinishShowing(engine::AdOutcome::Closed);
        if (income->inter_last_time > -1000) // set to now when the break opened
            asked.push_back(drop);
    }
    // Drops 5 and 10 complete a group of five, but drop 5 falls in stage 2, which leaves only 10.
    // The count runs on through both stages and is not reset by an ad.
    EXPECT_EQ(asked, std::vector<int>{10}) << "the fifth drop came before stage 3";
    EXPECT_EQ(panel->matchCount, 10);

    game::PlyxADManager::SetInstance(nullptr);
    game::StageManager::SetInstance(nullptr);
}

TEST_F(MatchFixture, TheDoorsSlideApartByTheirWidthAndClose) {
    engine::Transform& left = hole->GetTransform().Find("DoorLeft")->GetGameObject().GetTransform();
    engine::Transform& right = hole->GetTransform().Find("DoorRight")->GetGameObject().GetTransform();
    const glm::vec3 closedLeft = left.Position();
    const glm::vec3 closedRight = right.Position();
    holeManager->Open(0.1f);
    // Waits out the 0.1 delay and the 0.15 slide, with 0.05 to spare. Each door then stands 0.3 +
    // 0.75 = 1.05 further out, the left one at x = -1.45 and the right one at 1.45.
    runtime.Advance(0.1 + 0.15 + 0.05);
    EXPECT_NEAR(left.Position().x, closedLeft.x - 0.3f - 0.75f, 1e-3f);
    EXPECT_NEAR(right.Position().x, closedRight.x + 0.3f + 0.75f, 1e-3f);
    holeManager->Open(0); // a second drop restarts the slide from closed doors
    // Read before any time passes: the second Open puts the doors back in the closed position at
    // once, wherever they were.
    EXPECT_NEAR(left.Position().x, closedLeft.x, 1e-4f);
    // No call closes the doors, so half a second must be enough for them to open and return by
    // themselves.
    runtime.Advance(0.5);
    EXPECT_NEAR(left.Position().x, closedLeft.x, 1e-4f);
    EXPECT_NEAR(right.Position().x, closedRight.x, 1e-4f);
}

TEST(MatchPanelTutorial, SpecialItemsAreIntroducedOnTheirStages) {
    using Step = game::Tutorial::Step;
    EXPECT_EQ(game::MatchPanel::SpecialItemStep(16), Step::ITEM_LIGHTNING);
    EXPECT_EQ(game::MatchPanel::SpecialItemStep(21), Step::ITEM_EXTRATIME);
    EXPECT_EQ(game::MatchPanel::SpecialItemStep(31), Step::ITEM_ENLARGER);
    EXPECT_EQ(game::MatchPanel::SpecialItemStep(91), Step::ITEM_SMALLCHEST);
    EXPECT_EQ(game::MatchPanel::SpecialItemStep(131), Step::ITEM_MYSTERYBOX);
    // The stages next to 16, 91 and 131 show that an introduction belongs to its exact stage and
    // not to a range that starts there.
    for (int stage : {1, 15, 17, 90, 130, 132})
        EXPECT_FALSE(game::MatchPanel::SpecialItemStep(stage)) << stage;
}

TEST(SmallChestLaunch, ContentsStandInTwoRowsBeforeTheyJump) {
    const std::vector<std::pair<int, std::vector<glm::vec2>>> cases{
        {4, {{-0.5f, 0}, {-0.5f, 0.5f}, {0, 0}, {0, 0.5f}}},
        {6, {{-0.5f, 0}, {-0.5f, 0.5f}, {0, 0}, {0, 0.5f}, {0.5f, 0}, {0.5f, 0.5f}}},
    };
    for (const auto& [count, offsets] : cases)
        for (int i = 0; i < count; ++i) {
            // The second number of each expected pair is the z offset, not y. Items fill columns
            // of two: an even index stands at z = 0 and the odd one after it at 0.5, with x
            // growing by 0.5 per column from -0.5. Item 5 is the second in column 2, so it stands
            // at x = 0.5, z = 0.5. With 4 items the columns still start at -0.5 and are not
            // centred.
            const glm::vec3 offset = game::SmallChest::LaunchOffset(i, count);
            EXPECT_FLOAT_EQ(offset.x, offsets[static_cast<size_t>(i)].x) << count << " items, item " << i;
            EXPECT_FLOAT_EQ(offset.y, 0);
            EXPECT_FLOAT_EQ(offset.z, offsets[static_cast<size_t>(i)].y) << count << " items, item " << i;
        }
}

} // namespace
} // namespace board_test
