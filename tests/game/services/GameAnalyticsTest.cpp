/*
 * Checks the exact shape of reported events. GameAnalytics calls build events that
 * StatisticsController both keeps in memory and appends as JSON lines to a file in a temporary
 * folder. The tests read both copies back and compare names, key order and number formats. They
 * also cover the play time of a resumed level and a folder that cannot be opened.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/services/GameAnalytics.h"
#include "game/services/StatisticsController.h"

namespace {

using game::GameAnalytics;
using game::StatisticsController;
namespace fs = std::filesystem;

class GameAnalyticsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dataDir = fs::temp_directory_path() / ("hh-analytics-" + std::to_string(getpid()));
        // Leftovers of an earlier process with the same id would add lines to the file, so the
        // folder is removed before Open creates it again.
        fs::remove_all(m_dataDir);
        Stats().Open(m_dataDir);
        Stats().ClearRecent();
    }
    void TearDown() override {
        // The file is closed before its folder is deleted, and the singleton is left without a
        // file for the next test.
        Stats().Close();
        fs::remove_all(m_dataDir);
    }
    static StatisticsController& Stats() { return StatisticsController::Instance(); }
    // ordered_json keeps the order of insertion. The default json type sorts its keys, which would
    // make a test of the order pointless.
    static std::vector<std::string> Keys(const nlohmann::ordered_json& event) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : event.items())
            keys.push_back(key);
        return keys;
    }
    // The tests read the file while the controller still has it open, so an event must reach the
    // file by the time its report returns.
    std::vector<std::string> FileLines() const {
        std::ifstream in(m_dataDir / StatisticsController::kFileName);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    fs::path m_dataDir;
    engine::Runtime m_runtime;
};

TEST_F(GameAnalyticsTest, EveryEventKeepsItsAttributeOrder) {
    using Keys_ = std::vector<std::string>;
    // Pairs one report call with the event name and the keys expected after it, in order.
    struct Case {
        std::function<void()> report;
        const char* event;
        Keys_ keys;
    };
    const Case cases[] = {
        {[] { GameAnalytics::GameStart(4); }, "game_start", {"stage"}},
        {[] { GameAnalytics::GameFinish(5, 3, 12.5f); }, "game_finish", {"stage", "stars", "time", "remain"}},
        {[] { GameAnalytics::GameMerge(4, 2, 1.5f); }, "game_merge", {"stage", "seq", "time"}},
        {[] { GameAnalytics::GameOutOfBox(4, 1, 7); }, "game_outofbox", {"stage", "stars", "seq", "time"}},
        {[] { GameAnalytics::GameTimeOut(4, 1, 0); }, "game_timeout", {"stage", "stars", "seq", "time"}},
        {[] { GameAnalytics::PropsConsume(4, "HINT", 1); }, "game_props", {"stage", "name", "quatity", "op"}},
        {[] { GameAnalytics::PropsObtain(6, "find", 3, "init"); },
         "game_props",
         {"stage", "name", "quatity", "position", "op"}},
        {[] { GameAnalytics::CoinObtain(4, "Chest", 50, ""); },
         "obtain_coin",
         {"product_type", "coin_num", "origin", "stage"}},
        {[] { GameAnalytics::CoinConsume(4, "", 90, "Exchange"); },
         "consume_coin",
         {"product_type", "coin_num", "origin", "stage"}},
        {[] { GameAnalytics::StarObtain(4, 3); }, "obtain_star", {"stage", "quatity"}},
        {[] { GameAnalytics::Purchase(4, "coins_1", "$0.99"); }, "purchase", {"name", "price", "stage"}},
    };
    // The calls run in table order, so case i matches event i in memory and line i in the file.
    for (const Case& c : cases)
        c.report();

    const auto events = Stats().TakeRecent();
    const auto lines = FileLines();
    // Both counts must match before the loop, which uses one index for all three lists.
    ASSERT_EQ(events.size(), std::size(cases));
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(cases[i].event);
        // The event name comes first in each event, ahead of the attributes from the table.
        Keys_ expected{"event"};
        expected.insert(expected.end(), cases[i].keys.begin(), cases[i].keys.end());
        EXPECT_EQ(events[i]["event"], cases[i].event);
        EXPECT_EQ(Keys(events[i]), expected);
        EXPECT_EQ(Keys(nlohmann::ordered_json::parse(lines[i])), expected);
    }
    // Index 5 is the PropsConsume case and index 6 PropsObtain. Both report "game_props", so the
    // op value is what tells them apart.
    EXPECT_EQ(lines[5], R"({"event":"game_props","stage":4,"name":"HINT","quatity":1,"op":"consume"})");
    EXPECT_EQ(events[6]["op"], "obtain");
    EXPECT_EQ(events[6]["position"], "init");
    // dump shows the number as it is written: 12.5f is exact in binary and gains no extra digits.
    EXPECT_EQ(events[1]["remain"].dump(), "12.5");
    // TakeRecent above handed the events over and emptied the list in memory.
    EXPECT_TRUE(Stats().Recent().empty());
}

TEST_F(GameAnalyticsTest, ResumedLevelCountsThePlayBeforeItsCheckpoint) {
    // These 3 s pass before the level starts and must not count towards its time.
    m_runtime.Advance(3.0);
    GameAnalytics::GameStart(2);
    GameAnalytics::SetStartTime(40.0f); // 40 s of a 120 s level played before the checkpoint
    m_runtime.Advance(20.0);
    GameAnalytics::GameFinish(3, 2, 60.0f);
    const auto events = Stats().TakeRecent();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["stage"], 3);
    EXPECT_EQ(events[1]["stars"], 2);
    // 40 s from before the checkpoint plus 20 s since the start give 60. Counting the time before
    // GameStart would give 63, and ignoring the checkpoint 20. The tolerance absorbs rounding over
    // many frames.
    EXPECT_NEAR(events[1]["time"].get<double>(), 60.0, 0.01);
    // The trailing .0 shows that the value stays a floating-point number; an integer would be
    // written as 60.
    EXPECT_EQ(events[1]["remain"].dump(), "60.0");
}

TEST_F(GameAnalyticsTest, UnwritableFolderLeavesEventsInTheLogAndMemory) {
    // A plain file stands where a folder is needed, so opening it fails whatever rights the user
    // running the tests has.
    const fs::path blocker = m_dataDir / "not-a-folder";
    std::ofstream(blocker) << "x";
    engine::Log::ClearRecent();
    Stats().Open(blocker);
    GameAnalytics::StarObtain(1, 2);
    EXPECT_TRUE(Stats().File().empty());
    EXPECT_EQ(Stats().Recent().size(), 1u);
    bool logged = false;
    // The event is searched for inside each line, so text that the log puts around it does not
    // matter.
    for (const std::string& line : engine::Log::Recent())
        logged |= line.find(R"({"event":"obtain_star","stage":1,"quatity":2})") != std::string::npos;
    EXPECT_TRUE(logged);
}

} // namespace
