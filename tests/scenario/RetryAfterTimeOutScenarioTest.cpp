/*
 * Plays one level through the drive protocol until its time runs out, retries it from the failed
 * popup and checks that the hole still counts what it takes. A first process stores the stage and
 * ends, then a second one plays on the same directory. The goals' amounts are summed before and
 * after two drags, and the difference is what was counted.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// Open goals with the same id add up: amounts 3 and 2 give 5. An id without an open goal has no
// entry.
std::map<std::string, int> Wanted(const Json& state) {
    std::map<std::string, int> wanted;
    for (const auto& goal : state["level"]["goals"])
        if (goal["open"] == true)
            wanted[goal["id"]] += goal["amount"].get<int>();
    return wanted;
}

// The time runs out, the player declines the revive and retries from the failed popup: the board
// comes back and the hole takes wanted items again, as it did before the time-out.
TEST(RetryAfterTimeOut, TheRetriedLevelCountsWhatTheHoleTakes) {
    TempDir data("retry");
    {
        // The scope ends this process before the next one starts: its destructor sends quit and
        // waits for the exit.
        DriveProcess setup(data.Path());
        setup.Send({{"cmd", "settings"}, {"set", {{"stage_key", 2}}}});
    }
    DriveProcess drive(data.Path(), "--seed 2");
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    const int lives = drive.State()["lives"];
    ASSERT_TRUE(drive.UntilPopup("LEVEL_TIMEOUT", 90));
    drive.Advance(2); // the close button shows a moment after the popup
    ASSERT_EQ(drive.TapEnding("LEVEL_TIMEOUT/PopupBorder/Close")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("LEVEL_FAILED", 5));
    drive.Advance(1);
    ASSERT_EQ(drive.TapEnding("LEVEL_FAILED/PopupBorder/Retry")["ok"], true);
    drive.Advance(1.5);

    Json state = drive.State();
    EXPECT_EQ(state["lives"], lives - 1) << "the lost level cost a life";
    EXPECT_TRUE(state["popups"].empty()) << state["popups"].dump();
    const std::map<std::string, int> before = Wanted(state);
    ASSERT_FALSE(before.empty());
    int dropped = 0;
    // The drag stands last in the condition, so nothing is sent for an unwanted item or after two
    // drops.
    for (const auto& item : state["level"]["items"])
        if (before.count(item["id"]) && dropped < 2 &&
            drive.Send({{"cmd", "drag"}, {"uid", item["uid"]}, {"to", "hole"}, {"seconds", 0.4}})["ok"] ==
                true)
            ++dropped;
    ASSERT_EQ(dropped, 2);
    drive.Advance(2);
    const std::map<std::string, int> after = Wanted(drive.State());
    int counted = 0;
    // A goal that is finished drops out of the second map and counts in full: 2 before and no
    // entry after adds 2.
    for (const auto& [id, amount] : before)
        counted += amount - (after.count(id) ? after.at(id) : 0);
    EXPECT_EQ(counted, 2) << "both wanted items dropped into the hole were counted";
}

} // namespace
