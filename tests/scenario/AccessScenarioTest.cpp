/*
 * Plays the game through DriveProcess requests and checks that the accessibility options show up
 * in the reported state, in the stored settings and in play. The first test taps the options on
 * the settings page and then starts a second process on the same data folder to see that a choice
 * was kept. The other two put the options in place with Store, go through EnterLevel and play to
 * the star reward with ClearLevel. That order matters, since the options have to be in the data
 * folder before the process under test starts on it.
 */
#include "support/DriveLevel.h"
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using testing_support::DragAWantedItem;
using testing_support::DriveProcess;
using testing_support::PopupOpen;
using testing_support::TempDir;
using testing_support::WantedIds;

namespace {

using Json = nlohmann::json;

// TapEnding gets only the tail of a button's path, so button names are appended to this, as in
// SETTING_PAGE/PopupBorder/Access/Highlight.
constexpr const char* kPage = "SETTING_PAGE/PopupBorder/";

// Matches on the end of the path, so callers need not know what stands in front of it.
bool HasButton(DriveProcess& drive, const std::string& suffix) {
    const Json answer = drive.Send({{"cmd", "buttons"}});
    for (const Json& button : answer["buttons"]) {
        const std::string path = button["path"];
        // The length test has to come first: the sizes are unsigned, so a path shorter than the
        // suffix would wrap the start position and make compare throw.
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// Writes the settings through a game process of its own, which is destroyed on return, before the
// caller starts the next one on the same folder. A failed ASSERT leaves only this function, so
// callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
void Store(const TempDir& data, const Json& values) {
    DriveProcess setup(data.Path());
    ASSERT_EQ(setup.Send({{"cmd", "settings"}, {"set", values}})["ok"], true);
}

// Returns void because ASSERT macros need it; wrap calls in ASSERT_NO_FATAL_FAILURE, as for Store.
void EnterLevel(DriveProcess& drive) {
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(0.5);
    ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    drive.Advance(2);
}

// Drags one reachable wanted item into the hole per round until the star reward opens; before
// each move, check(state) looks at the board.
template <typename Check> bool ClearLevel(DriveProcess& drive, Check check, int rounds = 60) {
    for (int round = 0; round < rounds; ++round) {
        const Json state = drive.State();
        if (PopupOpen(state, "MULTI_REWARD"))
            return true;
        // Gets the same snapshot the drag below is chosen from, and is not called once the reward
        // is open.
        check(state);
        const bool dragged = DragAWantedItem(drive, state);
        // A round without a drag still counts towards the limit; the shorter wait lets the board
        // change before the next try.
        drive.Advance(dragged ? 1.2 : 0.5);
    }
    // The drag of the last round may be the one that clears the level, so the reward gets a little
    // longer to open.
    return drive.UntilPopup("MULTI_REWARD", 5);
}

TEST(AccessScenario, TheSettingsAccessibilityPageSwitchesEachOptionInTheStateAndTheStore) {
    TempDir data("access-page");
    {
        DriveProcess drive(data.Path());
        ASSERT_TRUE(drive.UntilScene("Home"));
        Json state = drive.State();
        // The whole object is compared, so an option added to the state without being listed here
        // fails too.
        EXPECT_EQ(state["access"], (Json{{"shapeCues", false},
                                         {"highlight", false},
                                         {"leftHanded", false},
                                         {"reducedMotion", false},
                                         {"lowPower", false},
                                         {"largeText", false},
                                         {"textSize", "normal"}}))
            << "everything is off for a new player";
        EXPECT_EQ(state["layout"], "right");
        EXPECT_TRUE(state["frameCap"].is_null());

        ASSERT_EQ(drive.TapEnding("Canvas/SettingButton")["ok"], true);
        ASSERT_TRUE(drive.UntilPopup("SETTING_PAGE", 3));
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding(std::string(kPage) + "Accessibility")["ok"], true);
        EXPECT_FALSE(HasButton(drive, "PopupBorder/Restore"))
            << "the main page gives way to the accessibility page";

        // Ties together the three names of one option: its button on the page, its field in the
        // state and its key in the store. They can differ, as with TextSize, largeText and
        // access_large_text.
        struct Switch {
            const char* button;
            const char* name;
            const char* key;
        };
        const std::vector<Switch> switches{{"ShapeCues", "shapeCues", "access_shape_cues"},
                                           {"Highlight", "highlight", "access_highlight"},
                                           {"LeftHanded", "leftHanded", "access_left_handed"},
                                           {"ReducedMotion", "reducedMotion", "access_reduced_motion"},
                                           {"LowPower", "lowPower", "access_low_power"},
                                           {"TextSize", "largeText", "access_large_text"}};
        for (const Switch& one : switches) {
            const std::string button = std::string(kPage) + "Access/" + one.button;
            ASSERT_EQ(drive.TapEnding(button)["ok"], true) << one.button;
            state = drive.State();
            // Both loops refer to elements of the same vector, so equal addresses mean the same
            // option. Exactly one field may be true, which holds only because each round switches
            // its option off again at the end.
            for (const Switch& other : switches)
                EXPECT_EQ(state["access"][other.name], &other == &one)
                    << one.button << " turns on " << other.name << " alone";
            // The store holds 1 or 0 where the state shows true or false.
            EXPECT_EQ(drive.Send({{"cmd", "settings"}, {"get", one.key}})["value"], 1) << one.key;
            if (std::string(one.name) == "leftHanded") {
                EXPECT_EQ(state["layout"], "left");
            }
            if (std::string(one.name) == "lowPower") {
                EXPECT_EQ(state["frameCap"], 30);
            }
            if (std::string(one.name) == "largeText") {
                EXPECT_EQ(state["access"]["textSize"], "large");
            }
            ASSERT_EQ(drive.TapEnding(button)["ok"], true) << one.button;
            EXPECT_EQ(drive.State()["access"][one.name], false)
                << "a second tap turns " << one.name << " off";
            EXPECT_EQ(drive.Send({{"cmd", "settings"}, {"get", one.key}})["value"], 0) << one.key;
        }
        // Left on deliberately: this is the choice that the second process looks for below.
        ASSERT_EQ(drive.TapEnding(std::string(kPage) + "Access/Highlight")["ok"], true);
        ASSERT_EQ(drive.TapEnding(std::string(kPage) + "Access/Back")["ok"], true);
        EXPECT_TRUE(HasButton(drive, "PopupBorder/Restore"));
    } // a clean exit

    // The choice outlives the run.
    DriveProcess again(data.Path());
    ASSERT_TRUE(again.UntilScene("Home"));
    EXPECT_EQ(again.State()["access"]["highlight"], true);
}

// Level 4 wants rubber ducks and toy blocks among screwdrivers and flashlights.
TEST(AccessScenario, ShapeCuesMarkEachWantedIdAlikeOnCardAndBoardAndHighlightsFollowTheOpenCards) {
    for (const bool on : {false, true}) {
        TempDir data(on ? "access-cues-on" : "access-cues-off");
        // The stored stage counts from zero, so 3 opens level 4.
        ASSERT_NO_FATAL_FAILURE(Store(
            data, {{"stage_key", 3}, {"access_shape_cues", on ? 1 : 0}, {"access_highlight", on ? 1 : 0}}));
        DriveProcess drive(data.Path(), "--seed 4");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(drive));
        // Counts the boards looked at, so that a level cleared without enough checks cannot pass.
        int checked = 0;
        std::set<std::string> outlinedIds;
        const bool cleared = ClearLevel(drive, [&](const Json& state) {
            std::map<std::string, Json> cardShape;
            std::set<std::string> shapes;
            for (const Json& goal : state["level"]["goals"]) {
                cardShape[goal["id"]] = goal["shape"];
                if (on) {
                    EXPECT_TRUE(goal["shape"].is_string()) << goal.dump();
                    // insert reports false in second when the shape is already in the set, which
                    // means two cards share it.
                    EXPECT_TRUE(shapes.insert(goal["shape"].get<std::string>()).second)
                        << "two cards share the mark " << goal["shape"];
                } else {
                    EXPECT_TRUE(goal["shape"].is_null());
                }
            }
            const std::set<std::string> wanted = WantedIds(state);
            for (const Json& item : state["level"]["items"]) {
                const std::string id = item["id"];
                const auto card = cardShape.find(id);
                // An item whose id is on no card must have a null shape, which is what Json()
                // compares as. With the cues off the cards' own shapes are null, so the same line
                // then expects null everywhere.
                EXPECT_EQ(item["shape"], card != cardShape.end() ? card->second : Json()) << item.dump();
                const bool outline = on && item["match"] == false && wanted.count(id);
                EXPECT_EQ(item["outline"], outline) << item.dump();
                if (item["outline"] == true)
                    outlinedIds.insert(id);
            }
            ++checked;
        });
        ASSERT_TRUE(cleared) << (on ? "with" : "without") << " the cues";
        EXPECT_GT(checked, 5);
        if (on) {
            // Gathered over all rounds, so each id needs to be outlined on at least one board, and
            // no other id on any.
            EXPECT_EQ(outlinedIds, (std::set<std::string>{"rubberDuck", "toyBlock"}));
        }
    }
}

TEST(AccessScenario, ALevelIsClearedInTheLeftHandedLayoutWithTheHoleAndPropsOnTheLeft) {
    const std::vector<std::pair<const char*, Json>> cases{{"left-handed", {{"access_left_handed", 1}}},
                                                          {"every option",
                                                           {{"access_left_handed", 1},
                                                            {"access_shape_cues", 1},
                                                            {"access_highlight", 1},
                                                            {"access_reduced_motion", 1},
                                                            {"access_low_power", 1},
                                                            {"access_large_text", 1}}}};
    for (const auto& [name, options] : cases) {
        TempDir data("access-left");
        // A copy, because the cases are const and the stage is added to it.
        Json values = options;
        values["stage_key"] = 3;
        ASSERT_NO_FATAL_FAILURE(Store(data, values));
        DriveProcess drive(data.Path(), "--seed 4");
        ASSERT_NO_FATAL_FAILURE(EnterLevel(drive));
        const Json state = drive.State();
        EXPECT_EQ(state["layout"], "left") << name;
        ASSERT_TRUE(state["level"]["hole"].is_array()) << name;
        EXPECT_LT(state["level"]["hole"][0].get<double>(), -1)
            << name << ": the hole sits left of the middle";
        EXPECT_EQ(drive.TapEnding("Canvas/PropsBar/Hint")["ok"], true)
            << name << ": the first prop is reachable";
        drive.Advance(1.5);
        EXPECT_TRUE(ClearLevel(drive, [](const Json&) {})) << name;
        // Stored stage 3 is level 4, so clearing it once leads to stage 5.
        EXPECT_EQ(drive.State()["stage"], 5) << name;
    }
}

} // namespace
