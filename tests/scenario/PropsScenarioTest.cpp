/*
 * Uses the props and boosters of a running level and checks their stock, their button faces, the
 * coins, the level timer and the analytics events. Store() writes the starting values into a data
 * folder with a process of its own, which is gone before the tested game opens that folder.
 * EnterLevel() then walks from the home screen into the level, and the tests tap a prop, advance
 * time and read the state again. Fixed seeds keep the levels repeatable.
 */
#include "support/DriveLevel.h"
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testing_support::DriveProcess;
using testing_support::PopupOpen;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// The setup process lives only until this helper returns, so two games do not share the folder.
void Store(const TempDir& data, const Json& values) {
    DriveProcess setup(data.Path());
    ASSERT_EQ(setup.Send({{"cmd", "settings"}, {"set", values}})["ok"], true);
}

// From the home screen into the level, through the booster choice from level 5.
void EnterLevel(DriveProcess& drive) {
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
    drive.Advance(0.6);
    // The choice appears from level 5, so this branch runs for a stored stage_key of 8 and is
    // skipped for a new player on level 1.
    if (PopupOpen(drive.State(), "BOOSTERS_SELECT")) {
        ASSERT_EQ(drive.TapEnding("BOOSTERS_SELECT/PopupBorder/Play")["ok"], true);
    }
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    drive.Advance(2);
}

// Counts items already claimed for the hole, including those still flying towards it.
int Matched(const Json& state) {
    const Json& items = state["level"]["items"];
    return static_cast<int>(
        std::count_if(items.begin(), items.end(), [](const Json& i) { return i["match"] == true; }));
}

TEST(PropsScenario, HintShuffleAndFreezeTappedInALevelDoTheirWorkAndSpendOneEach) {
    TempDir data("props-use");
    Store(data, {{"stage_key", 8}});
    DriveProcess drive(data.Path(), "--seed 4");
    EnterLevel(drive);
    Json state = drive.State();
    // The whole object is compared, so a further prop would fail the test. The magnet and the
    // extra time are level-start boosters with no face on the bar, hence null.
    EXPECT_EQ(state["props"]["faces"], (Json{{"hint", "Normal"},
                                             {"shuffle", "Normal"},
                                             {"freeze", "Normal"},
                                             {"magnet", nullptr},
                                             {"extraTime", nullptr}}));
    const int before = Matched(state);

    ASSERT_EQ(drive.TapEnding("PropsBar/Hint")["ok"], true);
    drive.Advance(0.2);
    state = drive.State();
    EXPECT_EQ(state["props"]["hint"], 2);
    // The count goes up as soon as the item sets off, so 0.2 s after the tap is enough.
    EXPECT_EQ(Matched(state), before + 1) << "a wanted item flies into the hole";

    drive.Advance(1.3);
    const Json positions = state["level"]["items"];
    ASSERT_EQ(drive.TapEnding("PropsBar/Shuffle")["ok"], true);
    drive.Advance(1.5);
    state = drive.State();
    EXPECT_EQ(state["props"]["shuffle"], 2);
    EXPECT_NE(state["level"]["items"], positions) << "the items were thrown about";

    ASSERT_EQ(drive.TapEnding("PropsBar/Freeze")["ok"], true);
    drive.Advance(0.2);
    state = drive.State();
    EXPECT_EQ(state["props"]["freeze"], 2);
    EXPECT_EQ(state["props"]["faces"]["freeze"], "Disable");
    EXPECT_EQ(state["level"]["timer"]["frozen"], true);
    const double left = state["level"]["timer"]["left"];
    // The state was read 0.2 s after the tap, so this brings the freeze to 14.2 s of its 15 s and
    // the time left must be exactly the same. The two seconds below reach 16.2 s, when the clock
    // runs again.
    drive.Advance(14);
    EXPECT_DOUBLE_EQ(drive.State()["level"]["timer"]["left"].get<double>(), left) << "15 s of frozen time";
    drive.Advance(2);
    state = drive.State();
    EXPECT_LT(state["level"]["timer"]["left"].get<double>(), left);
    EXPECT_EQ(state["props"]["faces"]["freeze"], "Normal");
}

TEST(PropsScenario, WithNoHintsLeftTheTapSellsThreeForNinetyCoinsOrSendsToTheShop) {
    // The price is 90 coins, so 90 is the least that buys and 89 the most that does not. Each
    // amount gets its own data folder, so the first sale cannot affect the second.
    for (int coins : {90, 89}) {
        SCOPED_TRACE(coins);
        TempDir data("props-exchange-" + std::to_string(coins));
        Store(data, {{"stage_key", 8}, {"prop_hint", 0}, {"gold_coin", coins}});
        DriveProcess drive(data.Path(), "--seed 4");
        EnterLevel(drive);
        EXPECT_EQ(drive.State()["props"]["faces"]["hint"], "Insufficient");
        ASSERT_EQ(drive.TapEnding("PropsBar/Hint")["ok"], true);
        ASSERT_TRUE(drive.UntilPopup("PROP_EXCHANGE", 2));
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding("PROP_EXCHANGE/PopupBorder/Exchange")["ok"], true);
        drive.Advance(0.6);
        const Json state = drive.State();
        // 90 coins buy three hints and leave 0; with 89 nothing is taken and the shop opens
        // instead.
        if (coins == 90) {
            EXPECT_EQ(state["props"]["hint"], 3);
            EXPECT_EQ(state["coins"], 0);
            EXPECT_EQ(state["props"]["faces"]["hint"], "Normal");
            EXPECT_FALSE(PopupOpen(state, "PROP_EXCHANGE"));
        } else {
            EXPECT_EQ(state["props"]["hint"], 0);
            EXPECT_EQ(state["coins"], 89);
            EXPECT_TRUE(PopupOpen(state, "SHOPPING"));
        }
    }
}

TEST(PropsScenario, TheGoalCardHintShowsOnLevelOneOncePerRunAndAgainAfterARestart) {
    TempDir data("props-goal-card");
    {
        // The block ends the first game before the second one opens the same data folder.
        DriveProcess drive(data.Path(), "--seed 2");
        EnterLevel(drive);
        EXPECT_EQ(drive.State()["tutorial"], "GOAL_CARD");
        ASSERT_EQ(drive.TapEnding("Canvas/PauseButton")["ok"], true);
        ASSERT_TRUE(drive.UntilPopup("GAME_PAUSE", 2));
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding("PausePanel/Restart")["ok"], true);
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding("CheckPanel/Yes")["ok"], true); // the restart confirmed
        drive.Advance(2);
        const Json state = drive.State();
        // Still level 1, so the missing hint is not explained by having moved on to another level.
        EXPECT_EQ(state["level"]["stage"], 1);
        EXPECT_TRUE(state["tutorial"].is_null()) << "shown once in this run";
    }
    // A new process on the same folder shows the hint again, so having seen it is remembered for
    // one run and not in the store.
    DriveProcess again(data.Path(), "--seed 2");
    EnterLevel(again);
    EXPECT_EQ(again.State()["tutorial"], "GOAL_CARD");
}

TEST(PropsScenario, AllThreeLevelStartEffectsComeInTurnWithTheTimerStoppedUntilTheClockLands) {
    TempDir data("props-start");
    Store(data, {{"stage_key", 19}, {"ufo_step", 1}, {"magnet_used", 1}, {"extraTime_used", 1}});
    DriveProcess drive(data.Path(), "--seed 4");
    // Walks into the level by hand instead of through EnterLevel(), whose two-second wait at the
    // end would pass before the first look at the events.
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
    drive.Advance(0.6);
    ASSERT_EQ(drive.TapEnding("BOOSTERS_SELECT/PopupBorder/Play")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    // Each effect's analytics event, with the time it arrived.
    std::vector<std::pair<std::string, double>> seen;
    double lightningAt = -1, stoppedUntil = -1;
    // 80 steps of 0.1 s watch the first 8 s of the level, so an event's time is known to within
    // one step.
    for (int frame = 0; frame < 8 * 10; ++frame) {
        const Json step = drive.Advance(0.1);
        const Json state = drive.State();
        for (const Json& event : state["analytics"])
            if (event["event"] == "game_props") {
                seen.emplace_back(event["name"].get<std::string>(), step["time"].get<double>());
                if (event["name"] == "UFO_SUCKUP") {
                    lightningAt = step["time"];
                    EXPECT_EQ(event["quatity"], 2) << "step 1 strikes two";
                }
            }
        // Overwritten on every step that finds the timer stopped, so it ends as the last such
        // time.
        if (state["level"]["timer"]["stopped"] == true)
            stoppedUntil = step["time"];
    }
    // Must hold before the entries are indexed below; it also rules out an effect that fires
    // twice.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].first, "UFO_SUCKUP");
    EXPECT_EQ(seen[1].first, "MAGNET");
    EXPECT_EQ(seen[2].first, "EXTRATIME");
    EXPECT_GE(seen[2].second - lightningAt, 4.5) << "the clock starts 4.5 s after the lightning";
    // The last stopped look may come one step before the event: with the clock at 6.0 and the last
    // stop at 5.9, 6.05 still passes. The extra 0.05 s absorbs rounding.
    EXPECT_GE(stoppedUntil + 0.15, seen[2].second) << "the timer waits for the clock";
    const Json state = drive.State();
    EXPECT_EQ(state["props"]["magnet"], 2);
    EXPECT_EQ(state["props"]["extraTime"], 2);
}

} // namespace
