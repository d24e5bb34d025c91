#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

int EnvInt(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// The end of the game's log, to show what it did last when it went away.
std::string LogTail(const std::filesystem::path& dataDir) {
    std::ifstream in(dataDir / "heaphunt.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string tail;
    for (size_t i = lines.size() > 12 ? lines.size() - 12 : 0; i < lines.size(); ++i)
        tail += lines[i] + '\n';
    return tail;
}

// The stored values the state reports, by name.
std::vector<std::pair<std::string, Json>> StoredValues(const Json& state) {
    std::vector<std::pair<std::string, Json>> values;
    for (const char* key : {"stage", "coins", "lives", "chestStar", "chestLevel", "starQuantity", "ufoStep"})
        values.emplace_back(key, state[key]);
    for (const auto& [prop, count] : state["props"].items())
        if (count.is_number()) // the stocks; "faces" is what the screen shows, not what is stored
            values.emplace_back("props." + prop, count);
    return values;
}

bool TapIn(DriveProcess& drive, const std::string& popup, std::initializer_list<const char*> names) {
    const Json buttons = drive.Send({{"cmd", "buttons"}})["buttons"];
    for (const char* name : names)
        for (const auto& button : buttons) {
            const std::string path = button["path"];
            std::string end = "/"; // appended: "/" + string trips a false -Wrestrict in GCC 12 at -O3
            end += name;
            if (button["reachable"] == true && path.rfind("PopupCanvas/" + popup + "/", 0) == 0 &&
                path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
                return drive.Send({{"cmd", "tap"}, {"path", path}})["ok"] == true;
        }
    return false;
}

// One thing a player does next, chosen from what the screen shows; the waits are of random length
// so that the kill that follows lands at any frame of play.
void PlayerStep(DriveProcess& drive, std::mt19937& random) {
    std::uniform_real_distribution<double> wait(0.02, 2.5);
    const Json state = drive.State();
    if (!state["popups"].empty()) {
        const std::string top = state["popups"].back();
        if (!TapIn(drive, top, {"Claim", "Open", "OK", "Close"}))
            drive.Advance(wait(random));
        return;
    }
    if (state["scene"] == "Home") {
        drive.TapEnding("Canvas/PlayButton");
        return;
    }
    if (state["scene"] != "Main" || !state.contains("level") || random() % 4 == 0) {
        drive.Advance(wait(random));
        return;
    }
    std::vector<std::string> wanted;
    for (const auto& goal : state["level"]["goals"])
        if (goal["open"] == true && goal["amount"].get<int>() > 0)
            wanted.push_back(goal["id"]);
    for (const auto& item : state["level"]["items"])
        if (item["match"] != true && std::find(wanted.begin(), wanted.end(), item["id"]) != wanted.end() &&
            drive.Send({{"cmd", "drag"}, {"uid", item["uid"]}, {"to", "hole"}, {"seconds", 0.3}})["ok"] ==
                true)
            return;
    for (const auto& item : state["level"]["items"])
        if (drive.Send({{"cmd", "drag"}, {"uid", item["uid"]}, {"to", "away"}, {"seconds", 0.3}})["ok"] ==
            true)
            return;
    drive.Advance(wait(random));
}

// The game is killed (SIGKILL) at random points of play, again and again on the same data folder.
// After each restart the store opens, the game comes to the home screen, and every value the state
// reported just before the kill is there. HH_KILLS sets the number of kills (the bench job runs 200).
TEST(CrashSafety, KilledAtRandomPointsOfPlayTheGameLosesNoStoredValue) {
    // A game that dies on its own must fail the test with a message, not end it by a broken pipe.
    std::signal(SIGPIPE, SIG_IGN);
    const int kills = EnvInt("HH_KILLS", 20);
    std::mt19937 random(static_cast<uint32_t>(EnvInt("HH_KILL_SEED", 16)));
    TempDir data("kills");
    Json reported;
    int killed = 0, lost = 0, compared = 0, maxStage = 0;
    for (int run = 0; run <= kills; ++run) {
        DriveProcess drive(data.Path(), "--seed " + std::to_string(run));
        const Json home = drive.Send({{"cmd", "until"}, {"scene", "Home"}, {"timeout", 20}});
        ASSERT_EQ(home["ok"], true) << "the game starts normally after kill " << run << ": " << home.dump()
                                    << " " << drive.State().dump().substr(0, 600);
        const Json state = drive.State();
        ASSERT_EQ(state["ok"], true);
        for (const auto& line : state["log"])
            EXPECT_EQ(line.get<std::string>().find("Settings store"), std::string::npos)
                << "the store opens cleanly after kill " << run << ": " << line;
        ASSERT_EQ(drive.Send({{"cmd", "settings"}, {"get", "stage_key"}})["ok"], true);
        if (!reported.is_null()) {
            const auto before = StoredValues(reported), after = StoredValues(state);
            for (size_t i = 0; i < before.size(); ++i, ++compared)
                if (before[i].second != after[i].second) {
                    ++lost;
                    ADD_FAILURE() << "kill " << run << ": " << before[i].first << " was " << before[i].second
                                  << ", after the restart " << after[i].second;
                }
        }
        if (run == kills)
            break;
        const int steps = static_cast<int>(random() % 40);
        for (int step = 0; step < steps; ++step)
            PlayerStep(drive, random);
        reported = drive.State();
        ASSERT_EQ(reported["ok"], true) << "the game went away by itself in run " << run << " after " << steps
                                        << " steps; its log ends:\n"
                                        << LogTail(data.Path());
        maxStage = std::max(maxStage, reported["stage"].get<int>());
        drive.Kill();
        ++killed;
    }
    std::cout << "crash safety: runs " << kills + 1 << ", kills " << killed << ", values compared "
              << compared << ", values lost " << lost << ", reached stage " << maxStage << '\n';
    EXPECT_EQ(killed, kills);
    EXPECT_GT(maxStage, 2) << "the kills land in real play: levels get cleared between them";
}

} // namespace
