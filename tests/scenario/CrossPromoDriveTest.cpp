// "More games" from the settings page, as a finger plays it.
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// The steps build on one another in a single session, so those that later ones depend on are
// ASSERTs.
TEST(CrossPromoDrive, ShowsAnotherGameAndInstallOpensItsStoreLink) {
    TempDir data("promo");
    DriveProcess drive(data.Path(), "--seed 7");
    ASSERT_TRUE(drive.UntilScene("Home"));
    ASSERT_EQ(drive.TapEnding("Canvas/SettingButton")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("SETTING_PAGE"));
    ASSERT_EQ(drive.TapEnding("SETTING_PAGE/PopupBorder/MoreGames")["ok"], true);
    // Time moves only a little here, enough for the panel to be up before the state is read.
    drive.Advance(0.1);
    Json state = drive.State();
    ASSERT_EQ(state["popups"].back(), "CROSS_PROMO");
    ASSERT_EQ(state["promo"]["showing"], true);
    const std::string package = state["promo"]["package"];
    EXPECT_NE(package, "com.example.heaphunt") << "the game never promotes itself";

    ASSERT_EQ(drive.TapEnding("CrossPromoPanel/Install")["ok"], true);
    state = drive.State();
    // The size is checked before element 0 is read, and it also shows that one tap opened one
    // link.
    ASSERT_EQ(state["opened"].size(), 1u);
    const std::string link = state["opened"][0];
    // rfind with position 0 is a prefix test. Either kind of link may come up: the first must end
    // in the six characters "?efr=1", the second must carry the package shown in the panel.
    if (link.rfind("https://games.", 0) == 0)
        EXPECT_EQ(link.substr(link.size() - 6), "?efr=1") << link;
    else
        EXPECT_EQ(link.rfind("https://store.heaphunt.example/details?id=" + package +
                                 "&referrer=utm_source%3Dcrosspromo",
                             0),
                  0u)
            << link;

    // Another pick replaces the panel; closing takes the screen away.
    ASSERT_EQ(drive.TapEnding("CrossPromo/Next")["ok"], true);
    EXPECT_EQ(drive.State()["promo"]["showing"], true);
    ASSERT_EQ(drive.TapEnding("CrossPromo/Close")["ok"], true);
    drive.Advance(0.1);
    // state is a snapshot from before the close, so it has to be fetched again.
    state = drive.State();
    EXPECT_EQ(state["promo"]["showing"], false);
    // The settings page was left open underneath and must be on top again.
    EXPECT_EQ(state["popups"].back(), "SETTING_PAGE");
}

} // namespace
