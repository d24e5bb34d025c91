/*
 * Buys from the shop and the special offer through the drive protocol, and checks what is granted,
 * shown, stored and reported. The helpers build on one another: settings are written by an earlier
 * process, the shop is opened from the home screen, and a purchase scrolls to its row, taps it and
 * answers the store's sheet. The tests then compare a state read before the purchase with one read
 * after it. Game time moves on by explicit advances, so each check depends on how much was
 * advanced before it.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// Ends in a slash so that a row's name and "/Buy" can follow. Reachable compares whole paths, so
// the prefix has to be complete.
constexpr const char* kList = "PopupCanvas/SHOPPING/PopupBorder/Viewport/Content/";
constexpr const char* kSheetBuy = "PurchaseSheet/Panel/Buy";
constexpr const char* kSheetCancel = "PurchaseSheet/Panel/Cancel";
constexpr const char* kOfferBuy = "PopupCanvas/SPECIAL_OFFER/PopupBorder/Offer/Buy";
// Twelve hours come to 432,000,000,000 ticks, far beyond 32 bits, which is why tick values are
// kept in int64_t.
constexpr int64_t kTicksPerSecond = 10'000'000;

// Each test buys from a store of its own, apart from every other run's records.
std::string OwnStore(const TempDir& data) {
    // DriveProcess hands its command line to a shell; the quotes keep the path one argument.
    return "--store-dir '" + (data.Path() / "store").string() + "' --store-account scenario ";
}

// The process that writes the settings has quit by the time this returns, so the test's own
// process starts on the same directory with the values already set.
void Prepare(const std::filesystem::path& data, const Json& values) {
    DriveProcess setup(data);
    ASSERT_EQ(setup.Send({{"cmd", "settings"}, {"set", values}})["ok"], true);
}

Json Tap(DriveProcess& drive, const std::string& path) {
    return drive.Send({{"cmd", "tap"}, {"path", path}});
}

// A button that is missing from the list and one that is listed but covered both give false, so
// callers need not tell them apart.
bool Reachable(DriveProcess& drive, const std::string& path) {
    const Json answer = drive.Send({{"cmd", "buttons"}});
    for (const Json& button : answer["buttons"])
        if (button["path"] == path)
            return button["reachable"].get<bool>();
    return false;
}

// Drags the shop's list up with a finger until the button can be pressed; false when it never can.
bool ScrollTo(DriveProcess& drive, const std::string& path) {
    // The check comes before each drag, so a button already in reach leaves the list where it is.
    // After the twelfth drag the last line checks once more.
    for (int drag = 0; drag < 12; ++drag) {
        if (Reachable(drive, path))
            return true;
        // Up is a rising y here: the finger goes down at 600, moves in three steps and lifts at
        // 1100, where the last move already put it.
        drive.Send({{"cmd", "pointer"}, {"phase", "down"}, {"screen", {540, 600}}});
        for (int y : {800, 1000, 1100})
            drive.Send({{"cmd", "pointer"}, {"phase", "move"}, {"screen", {540, y}}});
        drive.Send({{"cmd", "pointer"}, {"phase", "up"}, {"screen", {540, 1100}}});
    }
    return Reachable(drive, path);
}

// The shop opened from the home screen, the way a player does.
void OpenShop(DriveProcess& drive) {
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    ASSERT_EQ(Tap(drive, "Canvas/ShopButton")["ok"], true);
    drive.Advance(0.3);
}

// From stage 4 on, closing the shop pops the offer up.
void OfferAfterTheShop(DriveProcess& drive) {
    OpenShop(drive);
    ASSERT_EQ(Tap(drive, "PopupCanvas/SHOPPING/PopupBorder/Close")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("SPECIAL_OFFER", 2));
}

// Buys a row's product with the store's sheet answered by the finger.
void Buy(DriveProcess& drive, const std::string& product, bool accept) {
    const std::string buy = std::string(kList) + product + "/Buy";
    // The row must be in reach first, since rows further down the list start out of the finger's
    // way.
    ASSERT_TRUE(ScrollTo(drive, buy)) << product;
    ASSERT_EQ(Tap(drive, buy)["ok"], true);
    drive.Advance(0.2);
    ASSERT_EQ(Tap(drive, accept ? kSheetBuy : kSheetCancel)["ok"], true);
    // Only a moment passes, so the caller can still see the state before the reward animation is
    // over. Tests that want it finished advance further themselves.
    drive.Advance(0.1);
}

// The five counts go into one map so that a single comparison covers them all. Coins are not among
// them and are checked apart.
std::map<std::string, int> Props(const Json& state) {
    std::map<std::string, int> props;
    for (const char* kind : {"hint", "shuffle", "freeze", "magnet", "extraTime"})
        props[kind] = state["props"][kind].get<int>();
    return props;
}

// Works on its own copy, so the map read before the purchase stays as it was. With amount 5, a
// count of 2 becomes 7.
std::map<std::string, int> Plus(std::map<std::string, int> props, int amount) {
    for (auto& [kind, count] : props)
        count += amount;
    return props;
}

// The analytics events of the given name gathered from states taken since the last call.
struct Reports {
    // Kept in the order in which they were gathered. Each state should be gathered once: a second
    // time would append its events again.
    std::vector<Json> events;
    void Gather(const Json& state) {
        for (const Json& event : state["analytics"])
            events.push_back(event);
    }
    std::vector<Json> Named(const std::string& name) const {
        std::vector<Json> found;
        for (const Json& event : events)
            if (event["event"] == name)
                found.push_back(event);
        return found;
    }
};

TEST(ShopScenario, TheMasterBundleBoughtGrantsAtOnceAndShowsEachRewardInItsPlace) {
    TempDir data("shop-master");
    DriveProcess drive(data.Path(), OwnStore(data));
    OpenShop(drive);
    Reports reports;
    Json before = drive.State();
    // The events of this first state are gathered too, so the counts below cover the whole run
    // from its start.
    reports.Gather(before);
    EXPECT_EQ(before["shop"]["open"], true);
    EXPECT_EQ(before["shop"]["listHeight"], 1827) << "no offer running, more offers not yet shown";
    EXPECT_EQ(before["shop"]["products"][0], Json({{"name", "MasterBundle"}, {"price", "$2.99"}}));

    Buy(drive, "MasterBundle", true);
    Json after = drive.State();
    reports.Gather(after);
    EXPECT_EQ(after["coins"], before["coins"].get<int>() + 500) << "granted before the animation";
    EXPECT_EQ(Props(after), Plus(Props(before), 5));
    const std::map<std::string, std::pair<double, double>> places{
        {"HINT", {-130, 0}},   {"MAGNET", {130, 0}},    {"EXTRATIME", {-350, 0}},
        {"SHUFFLE", {350, 0}}, {"GOLDCOIN", {0, -150}}, {"FREEZE", {0, -150}}};
    ASSERT_TRUE(after["shop"]["success"].is_object()) << after["shop"].dump();
    // This refers into the state held by after, so it must not be used once after is assigned
    // again below.
    const Json& rewards = after["shop"]["success"]["rewards"];
    ASSERT_EQ(rewards.size(), places.size()) << rewards.dump();
    for (const Json& reward : rewards) {
        // A kind that is not in the table makes at() throw, which fails the test rather than
        // passing unnoticed.
        const auto& [x, y] = places.at(reward["kind"]);
        EXPECT_EQ(reward["position"], Json({x, y})) << reward.dump();
        // The amounts are the texts shown to the player, hence strings: "500" for the coins and
        // "5" for each prop.
        EXPECT_EQ(reward["amount"], reward["kind"] == "GOLDCOIN" ? "500" : "5");
    }

    drive.Advance(4); // the pictures gather and the coins fly to the counter
    after = drive.State();
    reports.Gather(after);
    EXPECT_TRUE(after["shop"]["success"].is_null()) << "the panel hides when the coins have landed";
    std::vector<std::string> props;
    for (const Json& event : reports.Named("game_props")) {
        EXPECT_EQ(event["position"], "shop");
        props.push_back(event["name"]);
    }
    // The order counts as well as the names. GOLDCOIN is not in the list because the coins are
    // reported as obtain_coin, checked next.
    EXPECT_EQ(props, (std::vector<std::string>{"HINT", "MAGNET", "EXTRATIME", "SHUFFLE", "FREEZE"}));
    const std::vector<Json> coins = reports.Named("obtain_coin");
    // Exactly one report, so the 500 coins are not counted again when they land. It also guards
    // the index below.
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]["coin_num"], 500);
    EXPECT_EQ(coins[0]["product_type"], "shop");
    EXPECT_EQ(after["coins"], before["coins"].get<int>() + 500) << "the flight only shows them";
}

TEST(ShopScenario, TheSheetCancelledGrantsNothing) {
    TempDir data("shop-cancel");
    DriveProcess drive(data.Path(), OwnStore(data));
    OpenShop(drive);
    const Json before = drive.State();
    Buy(drive, "MasterBundle", false);
    // A full second goes by, so that a grant arriving late would show up in the state read next.
    drive.Advance(1);
    const Json after = drive.State();
    EXPECT_EQ(after["coins"], before["coins"]);
    EXPECT_EQ(Props(after), Props(before));
    EXPECT_TRUE(after["shop"]["success"].is_null());
    EXPECT_EQ(after["shop"]["tips"], "Purchase failed");
    // No other state was read since the one before the purchase, so the events looked at here
    // include those of the cancelled sheet.
    for (const Json& event : after["analytics"])
        EXPECT_NE(event["event"], "game_props") << event.dump();
}

TEST(ShopScenario, TwoMegaBundlesGiveTwelveHoursOfUnlimitedLivesFromTheFirst) {
    TempDir data("shop-mega");
    DriveProcess drive(data.Path(), OwnStore(data));
    OpenShop(drive);
    const std::string more = std::string(kList) + "MoreOffers/Button";
    // The further rows appear only after this button is pressed, and the list grows from 1827 to
    // 4547.
    ASSERT_TRUE(ScrollTo(drive, more));
    ASSERT_EQ(Tap(drive, more)["ok"], true);
    drive.Advance(0.2);
    EXPECT_EQ(drive.State()["shop"]["listHeight"], 4547);

    Buy(drive, "MegaBundle", true);
    // Buy has advanced just 0.1 s since the sheet was answered, so this is the time of the first
    // purchase to well within the one second allowed below.
    const int64_t first = drive.State()["ticks"].get<int64_t>();
    drive.Advance(4); // the panel is done and out of the way
    Buy(drive, "MegaBundle", true);
    const Json state = drive.State();
    EXPECT_EQ(state["unlimitedLives"], true);
    const Json stored = drive.Send({{"cmd", "settings"}, {"get", "life_unlimited"}});
    ASSERT_TRUE(stored["value"].is_string()) << stored.dump();
    const int64_t until = std::stoll(stored["value"].get<std::string>());
    // The second purchase came more than 4 s after the first. A span counted from it would end
    // that much later and miss the tolerance of one second.
    EXPECT_LE(std::llabs(until - (first + 12 * 3600 * kTicksPerSecond)), kTicksPerSecond) << "from the first";
}

TEST(OfferScenario, AtStageFourTheOfferOpensOncePerWindowAndCountsDown) {
    TempDir data("offer-window");
    Prepare(data.Path(), {{"stage_key", 3}});
    DriveProcess drive(data.Path(), OwnStore(data));
    // An ASSERT inside a helper returns from the helper alone; this wrapper makes the test stop
    // too.
    ASSERT_NO_FATAL_FAILURE(OfferAfterTheShop(drive));
    drive.Advance(1);
    Json state = drive.State();
    EXPECT_EQ(state["offer"]["product"], "Special Offer");
    // The clock counts hours past 24 instead of days, and the running offer and its popup have to
    // show the same text.
    EXPECT_EQ(state["offer"]["timeLeft"], "47:59:59");
    EXPECT_EQ(state["offer"]["popup"]["countdown"], "47:59:59");
    EXPECT_EQ(state["offer"]["popup"]["price"], "$5.99");

    ASSERT_EQ(Tap(drive, "PopupCanvas/SPECIAL_OFFER/PopupBorder/Close")["ok"], true);
    drive.Advance(0.5);
    EXPECT_TRUE(Reachable(drive, "Canvas/SpecialHint")) << "the home screen marks the running offer";
    ASSERT_EQ(Tap(drive, "Canvas/ShopButton")["ok"], true);
    drive.Advance(0.3);
    state = drive.State();
    EXPECT_EQ(state["shop"]["listHeight"], 2380) << "the running offer heads the list";
    EXPECT_EQ(state["shop"]["products"][0], Json({{"name", "Special Offer"}, {"price", "$5.99"}}));
    ASSERT_EQ(Tap(drive, "PopupCanvas/SHOPPING/PopupBorder/Close")["ok"], true);
    // Closing the shop is what opened the offer the first time. The second of waiting gives it the
    // chance to open again, and nothing may.
    drive.Advance(1);
    EXPECT_EQ(drive.State()["popups"], Json::array()) << "one window at a time";
}

TEST(OfferScenario, BuyingTheSecondOfferGrantsItsContentsAndEndsTheWindow) {
    TempDir data("offer-second");
    // With sp_type already naming the first offer, the next one to pop up is "Special Offer 2", at
    // its own price.
    Prepare(data.Path(), {{"stage_key", 3}, {"sp_type", "Special Offer"}});
    DriveProcess drive(data.Path(), OwnStore(data));
    ASSERT_NO_FATAL_FAILURE(OfferAfterTheShop(drive));
    drive.Advance(0.5);
    const Json before = drive.State();
    EXPECT_EQ(before["offer"]["popup"]["product"], "Special Offer 2");
    EXPECT_EQ(before["offer"]["popup"]["price"], "$4.99");

    // Buy cannot be used here because it looks for a row in the shop's list. The sheet that
    // follows is the same one.
    ASSERT_EQ(Tap(drive, kOfferBuy)["ok"], true);
    drive.Advance(0.2);
    ASSERT_EQ(Tap(drive, kSheetBuy)["ok"], true);
    drive.Advance(1);
    const Json after = drive.State();
    EXPECT_EQ(after["coins"], before["coins"].get<int>() + 2500);
    EXPECT_EQ(Props(after), Plus(Props(before), 5));
    // The purchase ends the window early: the clock drops to zero instead of running on from
    // nearly 48 hours.
    EXPECT_EQ(after["offer"]["running"], false);
    EXPECT_EQ(after["offer"]["timeLeft"], "00:00:00");
    EXPECT_EQ(after["popups"], Json::array()) << "the popup closes";
}

TEST(OfferScenario, TheShopsOfferBlockBuysTheRunningOfferAndTheListClosesUp) {
    TempDir data("offer-block");
    Prepare(data.Path(), {{"stage_key", 3}});
    DriveProcess drive(data.Path(), OwnStore(data));
    ASSERT_NO_FATAL_FAILURE(OfferAfterTheShop(drive));
    drive.Advance(0.3); // the popup has grown to its size
    ASSERT_EQ(Tap(drive, "PopupCanvas/SPECIAL_OFFER/PopupBorder/Close")["ok"], true);
    drive.Advance(0.5);
    const Json tapped = Tap(drive, "Canvas/ShopButton");
    ASSERT_EQ(tapped["ok"], true) << tapped.dump();
    drive.Advance(0.3);
    const Json before = drive.State();
    EXPECT_EQ(before["ads"]["removed"], false);

    // This is the row's name within the list's path, written without the space that the product's
    // name "Special Offer" has.
    Buy(drive, "SpecialOffer", true);
    const Json after = drive.State();
    EXPECT_EQ(after["coins"], before["coins"].get<int>() + 500);
    EXPECT_EQ(after["ads"]["removed"], true);
    EXPECT_EQ(after["offer"]["running"], false);
    // With the offer heading it the list was 2380 high; without the block it is back to 1827,
    // which is 553 less.
    EXPECT_EQ(after["shop"]["listHeight"], 1827) << "the block is gone and the rows below move up";
    EXPECT_EQ(after["shop"]["products"][0]["name"], "MasterBundle");
    EXPECT_EQ(drive.Send({{"cmd", "settings"}, {"get", "sp_offer_buy"}})["value"], 1);
}

} // namespace
