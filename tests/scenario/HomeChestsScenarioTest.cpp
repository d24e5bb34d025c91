/*
 * Plays the home screen's chests and lives through the drive protocol. Each test stores its
 * starting values in a short run of its own, then opens the same data directory with a second
 * process, waits for the home scene and taps buttons by their canvas path. What a tap did is
 * judged by comparing the state reported before and after it. The order matters: values have to be
 * stored before the tested process starts, and game time passes between a tap and the check so
 * that its effects can play out.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// The name of a button is appended to this prefix, such as "No thanks" for the plain claim or
// "ADClaim" for the doubled one.
constexpr const char* kClaims = "PopupCanvas/CHEST_REWARD/PopupBorder/RewardPanel/button/";

// Stored values for the next run, written by a run of their own (the game reads them at start-up).
void Prepare(const std::filesystem::path& data, const Json& values) {
    // The process lives only as long as this function, so it is gone before the caller opens the
    // same directory again. A failed ASSERT marks the test as failed but returns only from here,
    // not from the test.
    DriveProcess setup(data);
    ASSERT_EQ(setup.Send({{"cmd", "settings"}, {"set", values}})["ok"], true);
}

int PropCount(const Json& state, const std::string& kind) {
    // Rewards name props in capitals while the state has keys of its own, so MAGNET is looked up
    // as magnet. A kind that is not in the table makes at() throw, so a new prop needs an entry
    // here.
    static const std::map<std::string, std::string> names{
        {"HINT", "hint"}, {"SHUFFLE", "shuffle"}, {"MAGNET", "magnet"}, {"EXTRATIME", "extraTime"}};
    return state["props"][names.at(kind)].get<int>();
}

TEST(HomeChestsScenario, ReachingLevelTenSendsTheSparkIntoTheLevelChestWhichPaysARoll) {
    TempDir data("home-level-chest");
    // The stage counts from 0, so 9 is level ten, and a last stage of 8 leaves one step for the
    // ring to catch up on.
    Prepare(data.Path(), {{"stage_key", 9}, {"last_stage_key", 8}});
    DriveProcess drive(data.Path());
    ASSERT_TRUE(drive.UntilScene("Home"));
    Json state = drive.State();
    EXPECT_EQ(state["home"]["levelChest"]["open"], false) << "closed until the spark arrives";
    drive.Advance(2);
    state = drive.State();
    EXPECT_NEAR(state["home"]["ring"].get<double>(), 0.918, 1e-4);
    EXPECT_EQ(state["home"]["levelChest"]["open"], true);
    EXPECT_EQ(state["home"]["levelChest"]["title"], "10/10");

    // Read before the tap, so that the difference at the end covers the whole payout of the chest.
    const int coins = state["coins"];
    ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", "Canvas/LevelChest"}})["ok"], true);
    drive.Advance(3);
    state = drive.State();
    EXPECT_EQ(state["chestLevel"], 20) << "the tap spends the chest";
    const Json reward = state["home"]["chestReward"];
    // A roll is the coins plus one kind of prop.
    ASSERT_EQ(reward.size(), 2u) << reward.dump();
    ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", std::string(kClaims) + "No thanks"}})["ok"], true);
    drive.Advance(3);
    state = drive.State();
    EXPECT_EQ(state["coins"], coins + reward["GOLDCOIN"].get<int>());
    EXPECT_EQ(state["home"]["levelChest"]["open"], false);
    EXPECT_EQ(state["popups"], Json::array());
}

TEST(HomeChestsScenario, TheAdvertClaimDoublesBothThePropAndTheCoins) {
    TempDir data("home-advert-claim");
    // Stage 21 is already past the chest's goal of 20, so the chest can be tapped without waiting
    // for a spark.
    Prepare(data.Path(), {{"stage_key", 21}, {"last_stage_key", 21}, {"chest_level", 20}});
    DriveProcess drive(data.Path());
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    // The advert's readiness and outcome are set before the claim is tapped, since the claim
    // depends on both.
    ASSERT_EQ(drive.Send({{"cmd", "ads"}, {"rewardReady", true}, {"outcome", "watched"}})["ok"], true);
    ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", "Canvas/LevelChest"}})["ok"], true);
    drive.Advance(3);
    const Json before = drive.State();
    const Json reward = before["home"]["chestReward"];
    ASSERT_EQ(reward.size(), 2u) << reward.dump();
    std::string prop;
    // With two entries in the roll, the one that is not GOLDCOIN is the prop.
    for (const auto& [kind, amount] : reward.items())
        if (kind != "GOLDCOIN")
            prop = kind;
    ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", std::string(kClaims) + "ADClaim"}})["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(10);
    const Json after = drive.State();
    EXPECT_EQ(after["coins"].get<int>(), before["coins"].get<int>() + 2 * reward["GOLDCOIN"].get<int>());
    // The coins are checked against the amount rolled, the prop against a fixed 4, which is a
    // grant of 2 taken twice.
    EXPECT_EQ(PropCount(after, prop), PropCount(before, prop) + 4) << prop;
    EXPECT_EQ(after["popups"], Json::array());
}

TEST(HomeChestsScenario, AClosedStarChestTellsHowManyStarsItNeeds) {
    TempDir data("home-star-chest");
    Prepare(data.Path(), {{"stage_key", 2}, {"chest_star", 12}});
    DriveProcess drive(data.Path());
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    Json state = drive.State();
    EXPECT_EQ(state["home"]["starChest"]["title"], "12/50");
    ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", "Canvas/StarChest"}})["ok"], true);
    drive.Advance(0.5);
    state = drive.State();
    // A closed chest opens the same popup as a full one, but with the tips panel, and the 12 stars
    // stay unspent.
    EXPECT_EQ(state["popups"], Json::array({"CHEST_REWARD"}));
    EXPECT_EQ(state["chestStar"], 12);
    ASSERT_EQ(
        drive.Send({{"cmd", "tap"}, {"path", "PopupCanvas/CHEST_REWARD/PopupBorder/TipsPanel/OK"}})["ok"],
        true);
    drive.Advance(0.5);
    EXPECT_EQ(drive.State()["popups"], Json::array());
}

} // namespace

namespace {

// A tick is 100 ns, so a second has 10,000,000 ticks and a minute sixty times that.
constexpr int64_t kTicksPerMinute = 600'000'000;

// The wall clock of a fresh run, to date stored periods from.
int64_t Now(const std::filesystem::path& data) {
    DriveProcess probe(data);
    return probe.State()["ticks"].get<int64_t>();
}

// A life falls due every 30 minutes. At 29.9917 minutes about half a second is missing, yet the
// life is granted: 4 + 1 = 5. After 75 minutes two periods are complete, 2 + 2 = 4, and the timer
// shows a whole new period, not the 15 minutes that would remain if the rest were carried over.
TEST(HomeLivesScenario, TheFirstTickGrantsWhatCameDueAndStartsANewPeriod) {
    struct Case {
        const char* what;
        int lives;
        double minutesAgo; // < 0: never started
        int expected;
        const char* timer;
    };
    for (const Case& c :
         {Case{"new player", 0, -1, 5, "FULL"}, Case{"under a second left", 4, 29.9917, 5, "FULL"},
          Case{"75 minutes away", 2, 75, 4, "30:00"}}) {
        SCOPED_TRACE(c.what);
        TempDir data("home-lives");
        Json values{{"life", c.lives}};
        if (c.minutesAgo >= 0)
            values["life_start"] =
                std::to_string(Now(data.Path()) - static_cast<int64_t>(c.minutesAgo * kTicksPerMinute));
        Prepare(data.Path(), values);
        DriveProcess drive(data.Path());
        ASSERT_TRUE(drive.UntilScene("Home"));
        drive.Advance(0.1);
        const Json state = drive.State();
        EXPECT_EQ(state["lives"], c.expected);
        EXPECT_EQ(state["home"]["livesTimer"], c.timer);
    }
}

TEST(HomeLivesScenario, WithoutLivesFromLevelFiveCoinsRefillThemAndTheStartGoesOn) {
    TempDir data("home-no-lives");
    // Stage 4 is level five, and 150 coins are exactly the price of the refill, which is why none
    // are left at the end.
    Prepare(data.Path(), {{"stage_key", 4}, {"life", 0}, {"gold_coin", 150}});
    // The period starts now so the first tick grants nothing.
    Prepare(data.Path(), {{"life_start", std::to_string(Now(data.Path()))}});
    DriveProcess drive(data.Path());
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.2);
    // This has to hold before the play button is tapped: with a life in hand the popup would have
    // no reason to open.
    ASSERT_EQ(drive.State()["lives"], 0);
    ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", "Canvas/PlayButton"}})["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("NO_MORE_LIFE", 3));
    drive.Advance(0.5);
    ASSERT_EQ(drive.TapEnding("NO_MORE_LIFE/PopupBorder/GoldClaim")["ok"], true);
    drive.Advance(0.5);
    const Json state = drive.State();
    EXPECT_EQ(state["lives"], 5);
    EXPECT_EQ(state["coins"], 0);
}

} // namespace
