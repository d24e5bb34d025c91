/*
 * Plays the game from outside as a separate process: commands go in as JSON, and the answers are
 * compared with what a practice run or a pile code should give. A test first writes the player's
 * stage into a temporary data folder, then starts a DriveProcess on that folder, because the game
 * reads its store at the start. Taps only take effect as time is advanced, so the steps alternate
 * between tapping, waiting for a popup or scene, and reading State(). Analytics events are handed
 * over with the state, so the practice test gathers them into one list as it goes and judges them
 * at the end.
 */
#include "support/DriveLevel.h"
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

using testing_support::DragAWantedItem;
using testing_support::DriveProcess;
using testing_support::PopupOpen;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// A returning player on stage `stage`: the store's stage is set before the game reads it.
void SetStage(const std::filesystem::path& data, int stage) {
    // The store counts stages from zero, so stage 4 is written as stage_key 3. The quit command
    // ends this short run before the caller starts its own process on the same folder.
    const auto answers = testing_support::RunDrive(
        data,
        {R"({"cmd":"settings","set":{"stage_key":)" + std::to_string(stage - 1) + "}}", R"({"cmd":"quit"})"});
    // The answers come in the order of the commands, so the front one belongs to the settings
    // command.
    ASSERT_EQ(answers.front()["ok"], true) << answers.front().dump();
}

// Returns the whole store as one JSON object, so that two snapshots can be compared with a single
// equality check that also notices added or removed keys.
Json AllSettings(DriveProcess& drive) {
    const Json answer = drive.Send({{"cmd", "settings"}, {"all", true}});
    EXPECT_EQ(answer["ok"], true) << answer.dump();
    return answer["values"];
}

// Drags wanted items a finger can reach into the hole until the popup opens.
bool ClearLevel(DriveProcess& drive, const std::string& until, std::vector<Json>& events, int rounds = 60) {
    // The round limit keeps a level that cannot be cleared from hanging the test: 60 rounds of at
    // most 1.2 s are 72 s of game time.
    for (int round = 0; round < rounds; ++round) {
        const Json state = drive.State();
        // Events are taken before the popup check, so those that arrive together with the popup
        // are kept too.
        for (const Json& event : state["analytics"])
            events.push_back(event);
        if (PopupOpen(state, until))
            return true;
        const bool dragged = DragAWantedItem(drive, state);
        // A drag gets 1.2 s for the item to drop and the pile to settle; when nothing could be
        // dragged, a shorter wait lets the items move before the next look.
        drive.Advance(dragged ? 1.2 : 0.5);
    }
    // The last drag may have cleared the level without the popup being up yet, so it gets five
    // more seconds.
    return drive.UntilPopup(until, 5);
}

// From the home screen: the practice button, then a level of the picker.
void StartPractice(DriveProcess& drive, int stage) {
    // The ASSERT macros return from the function they stand in, which is why this helper returns
    // void and hands its result over through the state of drive.
    ASSERT_EQ(drive.TapEnding("Canvas/PracticeButton")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("PRACTICE_SELECT", 3));
    drive.Advance(0.5);
    const Json tapped = drive.TapEnding("PRACTICE_SELECT/PopupBorder/Levels/Level" + std::to_string(stage));
    ASSERT_EQ(tapped["ok"], true) << tapped.dump();
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    drive.Advance(1.5);
}

// Looks for the listed event names only; other events, such as those about screens or buttons, may
// appear in a practice run without failing the test.
void ExpectNoPlayReported(const std::vector<Json>& events) {
    static const std::set<std::string> play{"game_start",   "game_finish", "game_timeout", "props_consume",
                                            "props_obtain", "coin_obtain", "coin_consume", "star_obtain"};
    for (const Json& event : events)
        EXPECT_FALSE(play.count(event["event"].get<std::string>())) << event.dump();
}

// Types a pile code on the entry's keys, as a finger does.
void TypeCode(DriveProcess& drive, const std::string& code) {
    // The key's name ends in the character itself, so the code's characters must be spelled
    // exactly as on the keys. Characters are added to what the entry already holds.
    for (const char key : code)
        ASSERT_EQ(drive.TapEnding(std::string("PILE_CODE/PopupBorder/Keys/Key") + key)["ok"], true) << key;
}

// The board as ids and positions, in the order the level placed them.
std::vector<std::pair<std::string, std::vector<double>>> Board(const Json& state) {
    // A vector rather than a map, because one level can hold several items with the same id and
    // the order is part of what is compared.
    std::vector<std::pair<std::string, std::vector<double>>> board;
    for (const Json& item : state["level"]["items"])
        board.emplace_back(item["id"].get<std::string>(), item["position"].get<std::vector<double>>());
    return board;
}

// Two boards are the same when they hold the same ids in the same order at the same places.
// Rotation and the matched flag are not compared.
void ExpectSameBoard(const Json& a, const Json& b) {
    const auto left = Board(a), right = Board(b);
    // The sizes must agree before the loop, which indexes both boards with one counter. The check
    // for an empty board below stops two empty levels from passing as equal.
    ASSERT_EQ(left.size(), right.size());
    ASSERT_FALSE(left.empty());
    for (size_t i = 0; i < left.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i));
        EXPECT_EQ(left[i].first, right[i].first);
        // Positions pass through physics and JSON text, so each axis may differ by up to 0.0001.
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(left[i].second[static_cast<size_t>(axis)], right[i].second[static_cast<size_t>(axis)],
                        1e-4);
    }
}

} // namespace

// A practice run, won, lost to its clock or left from the pause popup, spends no life, gives nothing,
// reports no play and leaves every key of the store as it was.
TEST(PracticeScenario, WonLostOrLeftAPracticeRunLeavesEveryStoreKeyUnchanged) {
    // One process plays all three endings in a row, so a key changed by an earlier run would still
    // show in the later comparisons with the same snapshot.
    TempDir data("practice-store");
    SetStage(data.Path(), 4);
    DriveProcess drive(data.Path(), "--seed 5");
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(1);
    // Taken after the home screen has settled, so whatever the start-up itself stores belongs to
    // the baseline.
    const Json before = AllSettings(drive);
    ASSERT_EQ(before["stage_key"], 3);
    std::vector<Json> events;
    drive.State(); // the start-up's own reports are not the practice's

    // Won: only the levels cleared are offered; the timer is off by default, the props bar away.
    ASSERT_EQ(drive.TapEnding("Canvas/PracticeButton")["ok"], true);
    // The picker must be open before the buttons are listed, as its level buttons are found by
    // their path and read by their label.
    ASSERT_TRUE(drive.UntilPopup("PRACTICE_SELECT", 3));
    drive.Advance(0.5);
    std::set<std::string> offered;
    const Json buttons = drive.Send({{"cmd", "buttons"}});
    for (const Json& button : buttons["buttons"])
        if (button["path"].get<std::string>().find("/Levels/Level") != std::string::npos)
            offered.insert(button["label"].get<std::string>());
    // The player stands on stage 4, so levels 1 to 3 are cleared and level 4 must be missing. A
    // set is compared, so the order of the buttons does not matter.
    EXPECT_EQ(offered, (std::set<std::string>{"1", "2", "3"}));
    ASSERT_EQ(drive.TapEnding("PRACTICE_SELECT/PopupBorder/Levels/Level3")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    drive.Advance(1.5);
    Json state = drive.State();
    for (const Json& event : state["analytics"])
        events.push_back(event);
    EXPECT_EQ(state["practice"]["on"], true);
    EXPECT_EQ(state["practice"]["stage"], 3);
    EXPECT_EQ(state["practice"]["timer"], "off");
    EXPECT_EQ(state["level"]["stage"], 3);
    EXPECT_EQ(state["level"]["timer"]["showing"], false);
    EXPECT_EQ(state["level"]["pile"].get<std::string>().size(), 6u);
    EXPECT_TRUE(state["props"]["faces"]["hint"].is_null()) << "no prop to spend";
    // A won practice ends in its own popup; the reward popup of an ordinary win must stay away,
    // which the next line checks.
    ASSERT_TRUE(ClearLevel(drive, "PRACTICE_END", events));
    EXPECT_FALSE(PopupOpen(drive.State(), "MULTI_REWARD"));
    ASSERT_EQ(drive.TapEnding("PRACTICE_END/PopupBorder/Home")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Home", 5));
    drive.Advance(1);
    state = drive.State();
    for (const Json& event : state["analytics"])
        events.push_back(event);
    EXPECT_EQ(state["practice"]["on"], false);
    EXPECT_EQ(state["popups"], Json::array()) << "no lucky gift, no reward";
    EXPECT_EQ(AllSettings(drive), before) << "after a won practice";

    // Lost: the player turns the timer on and lets it run out.
    ASSERT_EQ(drive.TapEnding("Canvas/PracticeButton")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("PRACTICE_SELECT", 3));
    drive.Advance(0.5);
    // The timer was seen to be off by default in the run above, so one tap turns it on. It has to
    // come before the level is tapped, since that tap starts the run.
    ASSERT_EQ(drive.TapEnding("PRACTICE_SELECT/PopupBorder/Timer")["ok"], true);
    ASSERT_EQ(drive.TapEnding("PRACTICE_SELECT/PopupBorder/Levels/Level2")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Main", 5));
    drive.Advance(1);
    state = drive.State();
    EXPECT_EQ(state["practice"]["timer"], "on");
    ASSERT_EQ(state["level"]["timer"]["showing"], true);
    // The wait is measured from the time really left, with ten seconds to spare: with 60 s on the
    // clock the popup may take up to 70 s.
    const double left = state["level"]["timer"]["left"].get<double>();
    ASSERT_TRUE(drive.UntilPopup("PRACTICE_END", left + 10));
    EXPECT_FALSE(PopupOpen(drive.State(), "LEVEL_TIMEOUT"));
    ASSERT_EQ(drive.TapEnding("PRACTICE_END/PopupBorder/Home")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Home", 5));
    drive.Advance(1);
    state = drive.State();
    for (const Json& event : state["analytics"])
        events.push_back(event);
    EXPECT_EQ(AllSettings(drive), before) << "after a lost practice";

    // Left: restart from the pause popup (a new pile), then home from it.
    StartPractice(drive, 1);
    ASSERT_EQ(drive.TapEnding("Canvas/PauseButton")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("GAME_PAUSE", 3));
    // Kept as a string so that it can be compared with the code after the restart.
    const std::string pile = drive.State()["level"]["pile"];
    ASSERT_EQ(drive.TapEnding("GAME_PAUSE/PopupBorder/Content/PausePanel/Restart")["ok"], true);
    drive.Advance(1);
    state = drive.State();
    EXPECT_FALSE(PopupOpen(state, "GAME_PAUSE")) << "a practice asks nothing before a restart";
    EXPECT_NE(state["level"]["pile"], pile) << "a restart deals a new pile";
    // The restart closed the pause popup, so it has to be opened again to reach its home button.
    ASSERT_EQ(drive.TapEnding("Canvas/PauseButton")["ok"], true);
    ASSERT_TRUE(drive.UntilPopup("GAME_PAUSE", 3));
    ASSERT_EQ(drive.TapEnding("GAME_PAUSE/PopupBorder/Content/PausePanel/Home")["ok"], true);
    ASSERT_TRUE(drive.UntilScene("Home", 5));
    drive.Advance(1);
    state = drive.State();
    for (const Json& event : state["analytics"])
        events.push_back(event);
    EXPECT_EQ(AllSettings(drive), before) << "after a practice left from the pause popup";
    // Judged once for the won, the lost and the abandoned run together.
    ExpectNoPlayReported(events);
    EXPECT_EQ(drive.Send({{"cmd", "quit"}})["ok"], true);
}

// A player on stage 6, where the whisk's lesson is due, practises level 2: the level was cleared
// before and its props bar is away, so no lesson shows over it.
TEST(PracticeScenario, APractisedLevelShowsNoLesson) {
    TempDir data("practice-lesson");
    SetStage(data.Path(), 6);
    DriveProcess drive(data.Path(), "--seed 5");
    ASSERT_TRUE(drive.UntilScene("Home"));
    drive.Advance(1);
    StartPractice(drive, 2);
    // Eight looks half a second apart cover 4 s, so a lesson that comes up late is caught as well
    // as one shown at once.
    for (int look = 0; look < 8; ++look) {
        drive.Advance(0.5);
        const Json state = drive.State();
        EXPECT_TRUE(state["tutorial"].is_null()) << "at " << look << ": " << state["tutorial"].dump();
    }
    EXPECT_EQ(drive.Send({{"cmd", "quit"}})["ok"], true);
}

// A pile code read off one game's pause popup deals the same board in another process: typed on the
// practice keys, or given on the command line.
TEST(PracticeScenario, APileCodeDealsTheSameBoardInAnotherProcess) {
    TempDir first("pile-first"), second("pile-second"), third("pile-third");
    SetStage(first.Path(), 4);
    // The picker offers cleared levels only, so this player must be past level 4 to practise it.
    // The other two play level 4 as their current stage.
    SetStage(second.Path(), 5);
    SetStage(third.Path(), 4);

    // Declared outside the block because the board must outlive the process that dealt it.
    Json dealt;
    {
        DriveProcess drive(first.Path(), "--seed 7");
        ASSERT_TRUE(drive.UntilScene("Home"));
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
        ASSERT_TRUE(drive.UntilScene("Main", 5));
        drive.Advance(1.5);
        dealt = drive.State();
        ASSERT_EQ(dealt["practice"]["on"], false);
        ASSERT_EQ(drive.TapEnding("Canvas/PauseButton")["ok"], true);
        ASSERT_TRUE(drive.UntilPopup("GAME_PAUSE", 3));
        EXPECT_EQ(drive.State()["level"]["pile"], dealt["level"]["pile"]);
    }
    const std::string code = dealt["level"]["pile"];
    ASSERT_EQ(code.size(), 6u);

    {
        // The seeds are 7, 99 and 123 in the three games, so an equal board has to come from the
        // code and not from the seed.
        DriveProcess drive(second.Path(), "--seed 99");
        ASSERT_TRUE(drive.UntilScene("Home"));
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding("Canvas/PracticeButton")["ok"], true);
        ASSERT_TRUE(drive.UntilPopup("PRACTICE_SELECT", 3));
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding("PRACTICE_SELECT/PopupBorder/EnterCode")["ok"], true);
        ASSERT_TRUE(drive.UntilPopup("PILE_CODE", 3));
        drive.Advance(0.5);
        // An incomplete code is refused and the entry stays open.
        TypeCode(drive, code.substr(0, 3));
        ASSERT_EQ(drive.TapEnding("PILE_CODE/PopupBorder/OK")["ok"], true);
        drive.Advance(0.5);
        EXPECT_TRUE(PopupOpen(drive.State(), "PILE_CODE"));
        // The three characters typed before are still in the entry, so the other three complete
        // the code.
        TypeCode(drive, code.substr(3));
        ASSERT_EQ(drive.TapEnding("PILE_CODE/PopupBorder/OK")["ok"], true);
        drive.Advance(0.5);
        Json state = drive.State();
        EXPECT_FALSE(PopupOpen(state, "PILE_CODE"));
        EXPECT_EQ(state["practice"]["pile"], code);
        // The same level as in the first game is chosen, since the boards are compared item by
        // item.
        ASSERT_EQ(drive.TapEnding("PRACTICE_SELECT/PopupBorder/Levels/Level4")["ok"], true);
        ASSERT_TRUE(drive.UntilScene("Main", 5));
        drive.Advance(1.5);
        state = drive.State();
        EXPECT_EQ(state["level"]["pile"], code);
        ExpectSameBoard(dealt, state);
    }
    {
        // Here the code reaches an ordinary game through the play button, without the practice
        // picker.
        DriveProcess drive(third.Path(), "--seed 123 --pile " + code);
        ASSERT_TRUE(drive.UntilScene("Home"));
        drive.Advance(0.5);
        ASSERT_EQ(drive.TapEnding("Canvas/PlayButton")["ok"], true);
        ASSERT_TRUE(drive.UntilScene("Main", 5));
        drive.Advance(1.5);
        const Json state = drive.State();
        EXPECT_EQ(state["level"]["pile"], code);
        ExpectSameBoard(dealt, state);
    }
}

// The code has the right length of six, so its characters are what gets it refused. The message
// names the first one, '0'.
TEST(PracticeScenario, ABadPileCodeOnTheCommandLineIsRefusedWithAReason) {
    // Input from /dev/null ends at once, so a game that did start would not wait for commands. The
    // error stream is joined to the output because popen reads only the latter.
    const std::string command = std::string(HH_HEAPHUNT_EXE) + " drive --pile 0O1IL5 < /dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    // Reads to the end of the output before pclose collects the exit status; a line longer than
    // the buffer arrives in pieces and is joined again.
    while (fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    EXPECT_NE(pclose(pipe), 0);
    EXPECT_NE(output.find("--pile: '0' is not in pile codes"), std::string::npos) << output;
}
