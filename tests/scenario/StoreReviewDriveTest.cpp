// The rating prompt and the contact button, played through the drive protocol from the settings
// page as a finger would.
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// Each button's name in the table below follows this prefix directly.
constexpr const char* kPrompt = "ReviewCanvas/ReviewPrompt/";

// Each step runs only when the one before it succeeded, so false means that the page was not
// reached, whichever step failed.
bool OpenSettings(DriveProcess& drive) {
    return drive.UntilScene("Home") && drive.TapEnding("Canvas/SettingButton")["ok"] == true &&
           drive.UntilPopup("SETTING_PAGE");
}

// The last entry is the popup on top. The test for an empty list comes first because back() needs
// an element.
bool PromptOnTop(const Json& state) {
    return !state["popups"].empty() && state["popups"].back() == "REVIEW_PROMPT";
}

TEST(StoreReviewDrive, EachAnswerOpensWhatItShouldAndStopsAskingUnlessPostponed) {
    // One row for each answer. The prompt counts as done exactly when it is not to ask again, so a
    // single flag serves both checks.
    const struct {
        const char* button;
        const char* opened; // the start of the one link it opens, or null
        bool asksAgain;
    } cases[] = {
        {"Rate", "https://store.heaphunt.example/details?id=com.example.heaphunt", false},
        {"Feedback", "mailto:support@heaphunt.example?subject=Heap%20Hunt%20feedback&body=", false},
        {"Later", nullptr, true},
        {"No", nullptr, false},
    };
    for (const auto& c : cases) {
        // Every answer gets a directory of its own, since an answer kept from one case would
        // change what the next one sees.
        TempDir data(std::string("review-") + c.button);
        {
            // This process has to end before the second run starts on the same directory; the
            // scope sees to that.
            DriveProcess drive(data.Path());
            ASSERT_TRUE(OpenSettings(drive)) << c.button;
            ASSERT_EQ(drive.TapEnding("SETTING_PAGE/PopupBorder/Review")["ok"], true);
            drive.Advance(0.1);
            Json state = drive.State();
            ASSERT_TRUE(PromptOnTop(state)) << state["popups"];
            EXPECT_EQ(state["review"]["showing"], true);
            // The alert covers the settings page: its buttons are out of a finger's reach.
            EXPECT_NE(drive.TapEnding("SETTING_PAGE/PopupBorder/Contact")["ok"], true);

            ASSERT_EQ(drive.TapEnding(std::string(kPrompt) + c.button)["ok"], true) << c.button;
            drive.Advance(0.1);
            state = drive.State();
            EXPECT_FALSE(PromptOnTop(state));
            EXPECT_EQ(state["review"]["done"], !c.asksAgain) << c.button;
            if (c.opened) {
                ASSERT_EQ(state["opened"].size(), 1u) << c.button;
                // rfind with position 0 can match only at the very start, so this tests for a
                // prefix. What follows it in the link is left open.
                EXPECT_EQ(state["opened"][0].get<std::string>().rfind(c.opened, 0), 0u) << state["opened"][0];
            } else {
                EXPECT_TRUE(state["opened"].empty()) << c.button;
            }
        }
        // The answer holds in the next run too.
        DriveProcess again(data.Path());
        ASSERT_TRUE(OpenSettings(again));
        ASSERT_EQ(again.TapEnding("SETTING_PAGE/PopupBorder/Review")["ok"], true);
        again.Advance(0.1);
        // Same page, same button, new process: the prompt comes up again after "Later" and stays
        // away after the other three.
        EXPECT_EQ(PromptOnTop(again.State()), c.asksAgain) << c.button;
    }
}

TEST(StoreReviewDrive, ContactOpensAPreparedMailToSupport) {
    TempDir data("contact");
    DriveProcess drive(data.Path());
    ASSERT_TRUE(OpenSettings(drive));
    drive.State(); // forget what start-up opened (nothing)
    ASSERT_EQ(drive.TapEnding("SETTING_PAGE/PopupBorder/Contact")["ok"], true);
    // The list is read once and kept, because the state taken earlier showed that reading it
    // starts the list afresh.
    const Json opened = drive.State()["opened"];
    ASSERT_EQ(opened.size(), 1u);
    const std::string mail = opened[0];
    EXPECT_EQ(mail.rfind("mailto:support@heaphunt.example?subject=Heap%20Hunt%20support&body=", 0), 0u)
        << mail;
    // The body is not compared as a whole; it only has to contain the version.
    EXPECT_NE(mail.find("0.3.0"), std::string::npos) << "the mail names the version";
}

} // namespace
