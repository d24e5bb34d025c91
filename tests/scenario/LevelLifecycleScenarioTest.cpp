/*
 * Plays whole levels from the home screen to their end through the drive protocol: won, timed out,
 * revived, abandoned or cut off by a kill. The helpers start a level, clear it by dragging wanted
 * items and wait for a time-out, while the tests tap the popups that follow and compare coins,
 * lives, stage and stored values. State survives from one process to the next only through the
 * data directory, so starting values are written by an earlier run on it. Game time is moved on
 * after a tap, before its outcome is read.
 */
#include "support/DriveLevel.h"
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using testing_support::DragAWantedItem;
using testing_support::DriveProcess;
using testing_support::PopupOpen;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// Plays the open level as a player would: each round drags one wanted item that a finger can reach
// into the hole, until the star reward opens. False when the level could not be won in time.
bool ClearLevel(DriveProcess& drive, int rounds = 60) {
    // The state is read afresh in each round, because a drag changes which items are wanted and
    // within reach. With a drag in every round the waits add up to 60 x 1.2 = 72 game seconds, on
    // top of the time the drags take.
    for (int round = 0; round < rounds; ++round) {
        const Json state = drive.State();
        if (PopupOpen(state, "MULTI_REWARD"))
            return true;
        const bool dragged = DragAWantedItem(drive, state);
        drive.Advance(dragged ? 1.2 : 0.5);
    }
    // The last drag may have cleared the level just as the rounds ran out, so the popup gets five
    // more seconds to open.
    return drive.UntilPopup("MULTI_REWARD", 5);
}

// A player from the home screen's play button (from level 5 through the booster choice).
void StartLevel(DriveProcess& drive) {
    // The function returns void because the ASSERT macros need it. A failure in here is recorded,
    // but the calling test goes on with its next line.
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
    drive.Advance(0.5);
    // The booster choice does not open for every level, so it is answered only if it is there.
    if (PopupOpen(drive.State(), "BOOSTERS_SELECT")) {
        ASSERT_EQ(drive.TapEnding("BOOSTERS_SELECT/PopupBorder/Play")["ok"], true);
    }
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    drive.Advance(1.5);
}

TEST(LevelLifecycleScenario, TwoLevelsClearedThroughTheStarRewardRaiseTheStarChest) {
    // The data directory starts empty, so this is a new player on stage 1, and the seed is fixed.
    TempDir data("lifecycle-clear");
    DriveProcess drive(data.Path(), "--seed 3");
    StartLevel(drive);
    Json state = drive.State();
    EXPECT_EQ(state["lives"], 5) << "a newcomer's first lives tick fills them";
    EXPECT_EQ(state["level"]["timer"]["showing"], false) << "stage 1 shows no timer";
    ASSERT_TRUE(ClearLevel(drive));
    ASSERT_EQ(drive.TapEnding("MULTI_REWARD/PopupBorder/Claim")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Home", 5));
    drive.Advance(0.5);
    // The first level won in a launch brings the lucky gift: the player opens it.
    state = drive.State();
    ASSERT_TRUE(PopupOpen(state, "LUCKY_REWARD")) << state["popups"].dump();
    // The counters are read before the gift is opened, and the comparison below works on their
    // differences alone.
    const int coins = state["coins"], hints = state["props"]["hint"], shuffles = state["props"]["shuffle"];
    ASSERT_EQ(drive.TapEnding("LUCKY_REWARD/PopupBorder/Option/Open")["ok"], true);
    drive.Advance(4);
    state = drive.State();
    EXPECT_FALSE(PopupOpen(state, "LUCKY_REWARD"));
    const std::vector<int> gained{state["coins"].get<int>() - coins,
                                  state["props"]["hint"].get<int>() - hints,
                                  state["props"]["shuffle"].get<int>() - shuffles};
    // Coins, hints and shuffles are compared as one triple, so a mix such as {10, 3, 0} fails
    // although each number occurs in the table.
    const std::vector<std::vector<int>> table{{10, 0, 0}, {0, 3, 0}, {0, 0, 1}};
    EXPECT_NE(std::find(table.begin(), table.end(), gained), table.end()) << "one reward of the gift's table";
    // Taken after the first level has paid its stars, so the growth checked at the end comes from
    // the second level alone.
    const int chestAfterOne = state["chestStar"];

    ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    drive.Advance(1.5);
    state = drive.State();
    EXPECT_EQ(state["level"]["stage"], 2);
    EXPECT_EQ(state["level"]["timer"]["showing"], true);
    ASSERT_TRUE(ClearLevel(drive));
    state = drive.State();
    // The tally is read while the reward popup is still open, before the claim leaves the level.
    const int tally = state["level"]["starReward"];
    EXPECT_GT(tally, 0);
    EXPECT_EQ(state["stage"], 3) << "the stage advances as the level is cleared";
    ASSERT_EQ(drive.TapEnding("MULTI_REWARD/PopupBorder/Claim")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Home", 5));
    state = drive.State();
    EXPECT_EQ(state["stage"], 3);
    EXPECT_EQ(state["lives"], 5) << "a cleared level costs no life";
    EXPECT_GT(state["chestStar"].get<int>(), chestAfterOne);
}

TEST(LevelLifecycleScenario, TheCheckpointOfABackgroundedLevelSurvivesAKill) {
    TempDir data("lifecycle-checkpoint");
    {
        DriveProcess setup(data.Path());
        // Stage 1 counts from 0 and is shown as stage 2. The block ends the setup process before
        // the level is played on the same directory.
        setup.Send({{"cmd", "settings"}, {"set", {{"stage_key", 1}}}});
    }
    int items = 0;
    {
        DriveProcess drive(data.Path());
        StartLevel(drive);
        drive.Advance(3);
        // The count is taken right before the pause, with no game time advanced in between, so the
        // checkpoint must hold the same number of items.
        items = static_cast<int>(drive.State()["level"]["items"].size());
        ASSERT_EQ(drive.Send({{"cmd", "app"}, {"phase", "pause"}})["ok"], true);
        // The kill follows straight after the answer to the pause, so the checkpoint has to be
        // stored by the time that answer comes.
        drive.Kill();
    }
    DriveProcess after(data.Path());
    const Json stored = after.Send({{"cmd", "settings"}, {"get", "check_point"}});
    ASSERT_TRUE(stored["value"].is_string()) << stored.dump();
    // The setting holds the checkpoint as JSON text inside the JSON answer, so it is parsed a
    // second time.
    const Json checkpoint = Json::parse(stored["value"].get<std::string>());
    EXPECT_EQ(checkpoint["level"]["stage"], 2);
    EXPECT_EQ(static_cast<int>(checkpoint["status"].size()), items);
    EXPECT_GT(checkpoint["duration"].get<double>(), 50);
    EXPECT_LT(checkpoint["duration"].get<double>(), 60);
    for (const auto& item : checkpoint["status"]) {
        // Unity adds "(Clone)" to the names of instantiated objects; the checkpoint must hold the
        // bare name.
        EXPECT_EQ(item["name"].get<std::string>().find("(Clone)"), std::string::npos);
        EXPECT_TRUE(item["rotation"].contains("y"));
    }
    EXPECT_TRUE(after.UntilScene("Home")) << "the game starts normally after the kill";
}

} // namespace

namespace {

// Stored values for the next run, written by a run of their own (the game reads them at start-up).
void Prepare(const std::filesystem::path& data, const Json& values) {
    // The setup process is destroyed on return, so the tested process finds the values in place
    // when it starts.
    DriveProcess setup(data);
    ASSERT_EQ(setup.Send({{"cmd", "settings"}, {"set", values}})["ok"], true);
}

// Waits for the time-out popup and for its close button, which shows 1.5 s after it opens.
bool TimeOut(DriveProcess& drive, double levelSeconds) {
    // The limit is the time left on the level's clock plus ten seconds of slack, and false means
    // that the popup never came.
    if (!drive.UntilPopup("LEVEL_TIMEOUT", levelSeconds + 10))
        return false;
    drive.Advance(2);
    return true;
}

// Stage 5 is stored, so stage 6 is played. The clock runs out twice: the first time a minute is
// bought with all the coins the player has, the second time the popup is closed, which fails the
// level and takes a life.
TEST(LevelLifecycleScenario, ATimedOutLevelIsBoughtMoreTimeThenGivenUpForALife) {
    TempDir data("lifecycle-timeout");
    Prepare(data.Path(), {{"stage_key", 5}});
    DriveProcess drive(data.Path());
    StartLevel(drive);
    Json state = drive.State();
    ASSERT_EQ(state["level"]["stage"], 6);
    ASSERT_EQ(state["lives"], 5);
    ASSERT_TRUE(TimeOut(drive, state["level"]["timer"]["left"].get<double>()));
    ASSERT_EQ(drive.TapEnding("LEVEL_TIMEOUT/PopupBorder/Coins")["ok"], true);
    drive.Advance(4);
    state = drive.State();
    EXPECT_EQ(state["coins"], 0) << "the retry cost 100 coins";
    EXPECT_FALSE(PopupOpen(state, "LEVEL_TIMEOUT"));
    EXPECT_GT(state["level"]["timer"]["left"].get<double>(), 50);
    EXPECT_EQ(state["level"]["timer"]["stopped"], false) << "the bought minute runs";

    // The bought minute ends within the limit of 70 + 10 = 80 seconds.
    ASSERT_TRUE(TimeOut(drive, 70));
    ASSERT_EQ(drive.TapEnding("LEVEL_TIMEOUT/PopupBorder/Close")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("LEVEL_FAILED", 3));
    state = drive.State();
    EXPECT_EQ(state["lives"], 4) << "giving up costs one life";
    bool timedOut = false;
    // The event may stand anywhere in the list, so the whole list is searched.
    for (const auto& event : state["analytics"])
        timedOut |= event["event"] == "game_timeout";
    EXPECT_TRUE(timedOut);
    // After giving up no checkpoint is stored, and the query answers null.
    EXPECT_EQ(drive.Send({{"cmd", "settings"}, {"get", "check_point"}})["value"], nullptr);
}

TEST(LevelLifecycleScenario, ARetryWithTooFewCoinsOpensTheShopAndTakesNothing) {
    TempDir data("lifecycle-shop");
    // One coin short of the price of 100, the closest case that must be refused.
    Prepare(data.Path(), {{"stage_key", 5}, {"gold_coin", 99}});
    DriveProcess drive(data.Path());
    StartLevel(drive);
    ASSERT_TRUE(TimeOut(drive, drive.State()["level"]["timer"]["left"].get<double>()));
    ASSERT_EQ(drive.TapEnding("LEVEL_TIMEOUT/PopupBorder/Coins")["ok"], true);
    drive.Advance(1);
    const Json state = drive.State();
    EXPECT_EQ(state["coins"], 99);
    EXPECT_TRUE(PopupOpen(state, "SHOPPING"));
    EXPECT_TRUE(PopupOpen(state, "LEVEL_TIMEOUT")) << "the time-out popup waits under the shop";
}

TEST(LevelLifecycleScenario, QuittingFromThePauseCostsALifeAndTheUfoStreak) {
    TempDir data("lifecycle-pause");
    Prepare(data.Path(), {{"stage_key", 21}, {"ufo_step", 2}});
    DriveProcess drive(data.Path());
    StartLevel(drive);
    drive.Advance(4); // the UFO rush strikes first
    // The streak is confirmed to be intact inside the level, so the 0 found at home can only come
    // from quitting.
    ASSERT_EQ(drive.State()["ufoStep"], 2);
    ASSERT_EQ(drive.TapEnding("Canvas/PauseButton")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("GAME_PAUSE", 2));
    drive.Advance(0.5);
    ASSERT_EQ(drive.TapEnding("PausePanel/Home")["ok"], true);
    drive.Advance(0.5);
    // Leaving takes two taps here: Home brings up the check panel, and Yes there goes through with
    // it.
    ASSERT_EQ(drive.TapEnding("CheckPanel/Yes")["ok"], true) << "with a streak at stake the player confirms";
    ASSERT_TRUE(drive.UntilScene("Home", 3));
    const Json state = drive.State();
    EXPECT_EQ(state["ufoStep"], 0);
    EXPECT_EQ(state["lives"], 4);
    // Stored stage 21 is level 22, and quitting does not advance it.
    EXPECT_EQ(state["stage"], 22);
}

} // namespace

namespace {

TEST(LevelLifecycleScenario, AWatchedAdvertRevivesTheLevelWithAMinuteAndTenCoins) {
    TempDir data("lifecycle-revive");
    Prepare(data.Path(), {{"stage_key", 5}});
    DriveProcess drive(data.Path());
    StartLevel(drive);
    ASSERT_TRUE(TimeOut(drive, drive.State()["level"]["timer"]["left"].get<double>()));
    // Read before either tap on the advert button, so the ten coins at the end are the total gain
    // and the tap without an advert has added nothing.
    const int coins = drive.State()["coins"];
    // No advert yet: the button shows that it is loading and nothing is granted.
    ASSERT_EQ(drive.Send({{"cmd", "ads"}, {"rewardReady", false}})["ok"], true);
    ASSERT_EQ(drive.TapEnding("LEVEL_TIMEOUT/PopupBorder/AdsRevive")["ok"], true);
    drive.Advance(0.5);
    EXPECT_TRUE(PopupOpen(drive.State(), "LEVEL_TIMEOUT"));
    // The same button is tapped again once an advert is ready, and only now does the popup close.
    ASSERT_EQ(drive.Send({{"cmd", "ads"}, {"rewardReady", true}, {"outcome", "watched"}})["ok"], true);
    ASSERT_EQ(drive.TapEnding("LEVEL_TIMEOUT/PopupBorder/AdsRevive")["ok"], true);
    drive.Advance(1);
    const Json state = drive.State();
    EXPECT_FALSE(PopupOpen(state, "LEVEL_TIMEOUT"));
    EXPECT_EQ(state["coins"], coins + 10);
    // One second has been advanced since the tap, so a granted minute still leaves well over 55
    // seconds.
    EXPECT_GT(state["level"]["timer"]["left"].get<double>(), 55);
    EXPECT_EQ(state["level"]["timer"]["stopped"], false) << "the revived level's clock runs";
}

} // namespace
