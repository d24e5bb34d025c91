#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// A player's data folder and a store signed in to one account, in their own folders, as on a
// phone where the game's data and the store's records live apart.
std::string StoreArgs(const TempDir& store, const std::string& account) {
    return "--store-dir '" + store.Path().string() + "' --store-account '" + account + "'";
}

bool StartHome(DriveProcess& drive) {
    return drive.UntilScene("Home") && drive.Advance(0.5)["ok"] == true;
}

int Purchases(const Json& state, const std::string& product) {
    const Json& events = state["analytics"];
    return static_cast<int>(std::count_if(events.begin(), events.end(), [&](const Json& event) {
        return event["event"] == "purchase" && event["name"] == product;
    }));
}

bool Popup(const Json& state, const std::string& popup) {
    const Json& open = state["popups"];
    return std::find(open.begin(), open.end(), popup) != open.end();
}

// The home screen's "No ads" opens the store's sheet; Cancel charges nothing and keeps the
// adverts, Buy removes them for good, also in the next run.
TEST(Purchases, TheSheetCancelledChargesNothingAndAcceptedRemovesAdvertsForGood) {
    TempDir data("iap-sheet"), store("iap-sheet-store");
    {
        DriveProcess drive(data.Path(), StoreArgs(store, "ann"));
        ASSERT_TRUE(StartHome(drive));
        for (const char* answer : {"Cancel", "Buy"}) {
            SCOPED_TRACE(answer);
            ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", "Canvas/AdsRemove"}})["ok"], true);
            ASSERT_TRUE(drive.UntilPopup("PURCHASE_SHEET"));
            Json state = drive.State();
            EXPECT_EQ(state["iap"]["sheet"], (Json{{"product", "RemoveAds"}, {"price", "$2.99"}}));
            const Json tapped = drive.TapEnding(std::string("PurchaseSheet/Panel/") + answer);
            ASSERT_EQ(tapped["ok"], true) << tapped.dump();
            drive.Advance(0.2);
            state = drive.State();
            const bool bought = std::string(answer) == "Buy";
            EXPECT_FALSE(Popup(state, "PURCHASE_SHEET"));
            EXPECT_EQ(state["ads"]["removed"], bought);
            EXPECT_EQ(Purchases(state, "RemoveAds"), bought ? 1 : 0);
            EXPECT_EQ(state["iap"]["owned"], bought ? Json::array({"RemoveAds"}) : Json::array());
            EXPECT_EQ(state["iap"]["pending"], Json::array());
        }
        const Json buttons = drive.Send({{"cmd", "buttons"}})["buttons"];
        for (const Json& button : buttons)
            EXPECT_NE(button["path"], "Canvas/AdsRemove") << "the button goes once adverts are gone";
    }
    DriveProcess again(data.Path(), StoreArgs(store, "ann"));
    ASSERT_TRUE(StartHome(again));
    const Json state = again.State();
    EXPECT_EQ(state["ads"]["removed"], true);
    EXPECT_EQ(state["ads"]["banner"], false);
    EXPECT_EQ(Purchases(state, "RemoveAds"), 0) << "nothing is bought or granted again";
}

// Restore from the settings page, in a fresh data folder: the same store account brings advert
// removal back, another account brings nothing; both say the restore completed.
TEST(Purchases, RestoreOnAFreshDataFolderBringsBackAdvertRemovalOfTheSameAccount) {
    TempDir first("iap-restore-1"), store("iap-restore-store");
    {
        DriveProcess drive(first.Path(), StoreArgs(store, "ann"));
        ASSERT_TRUE(StartHome(drive));
        drive.Send({{"cmd", "iap"}, {"outcome", "accept"}});
        ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", "Canvas/AdsRemove"}})["ok"], true);
        drive.Advance(0.2);
        ASSERT_EQ(drive.State()["ads"]["removed"], true);
    }
    const struct {
        const char* account;
        bool back;
    } cases[] = {{"ann", true}, {"bob", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        TempDir fresh(std::string("iap-restore-") + c.account);
        DriveProcess drive(fresh.Path(), StoreArgs(store, c.account));
        ASSERT_TRUE(StartHome(drive));
        ASSERT_EQ(drive.State()["ads"]["removed"], false);
        ASSERT_EQ(drive.Send({{"cmd", "tap"}, {"path", "Canvas/SettingButton"}})["ok"], true);
        ASSERT_TRUE(drive.UntilPopup("SETTING_PAGE"));
        const Json tapped = drive.TapEnding("/Restore");
        ASSERT_EQ(tapped["ok"], true) << tapped.dump();
        ASSERT_TRUE(drive.UntilPopup("NATIVE_ALERT"));
        Json state = drive.State();
        EXPECT_EQ(state["alert"], (Json{{"title", "Congratulation"}, {"message", "Restore Completed!!!"}}));
        EXPECT_EQ(state["ads"]["removed"], c.back);
        ASSERT_EQ(drive.TapEnding("NativeAlert/Panel/OK")["ok"], true);
        drive.Advance(0.1);
        state = drive.State();
        EXPECT_FALSE(Popup(state, "NATIVE_ALERT"));
        EXPECT_EQ(state["alert"], nullptr);
    }
}

// The game is killed after the store charged and before the game granted: the next start grants
// it, and the one after that does not grant it again. A purchase nobody in the game asked for is
// likewise granted at the next start.
TEST(Purchases, AChargeTheGameNeverGrantedIsGrantedAtTheNextStartOnce) {
    TempDir data("iap-kill"), store("iap-kill-store");
    int coins = 0;
    {
        DriveProcess drive(data.Path(), StoreArgs(store, "ann"));
        ASSERT_TRUE(StartHome(drive));
        coins = drive.State()["coins"];
        Json answer = drive.Send({{"cmd", "iap"}, {"deliver", "500Coins"}});
        ASSERT_EQ(answer["pending"], Json::array({"500Coins"})) << answer.dump();
        drive.Advance(0.2);
        EXPECT_EQ(drive.State()["coins"], coins) << "nobody asked: nothing granted now";
        drive.Send({{"cmd", "iap"}, {"outcome", "kill"}});
        answer = drive.Send({{"cmd", "tap"}, {"path", "Canvas/AdsRemove"}});
        EXPECT_EQ(answer["error"], "no answer") << "the game is gone: " << answer.dump();
        drive.Kill(); // reaps it, and nothing more is written to it
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start) + " after the kill");
        DriveProcess drive(data.Path(), StoreArgs(store, "ann"));
        ASSERT_TRUE(StartHome(drive));
        const Json state = drive.State();
        EXPECT_EQ(state["iap"]["pending"], Json::array());
        EXPECT_EQ(state["ads"]["removed"], true);
        EXPECT_EQ(state["coins"], coins + 500);
        EXPECT_EQ(Purchases(state, "RemoveAds"), start == 1 ? 1 : 0);
        EXPECT_EQ(Purchases(state, "500Coins"), start == 1 ? 1 : 0);
    }
}

} // namespace
