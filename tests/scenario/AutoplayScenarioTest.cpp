/*
 * Runs the game's autoplay command as a child process and judges it by exit status, printed lines
 * and the files it writes. Autoplay collects the status and lines, and ReadCsv turns a report into
 * rows keyed by column name. The first test compares those rows with the level files and then with
 * a game started on the same data folder, which works only after the bot's process has ended.
 * Others repeat a seeded run and compare the output, and the last one follows the state hash
 * through DriveProcess alone.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using testing_support::DriveProcess;
using testing_support::TempDir;

namespace {

using Json = nlohmann::json;

// The status is what pclose returns, not a plain exit code, so the tests only compare it with
// zero. It stays -1 if the command could not be started.
struct Output {
    int status = -1;
    std::vector<std::string> lines;
};

// The arguments are pasted into a shell command, so callers put their own quotes around paths.
// Error output is dropped, leaving only standard output in the lines.
Output Autoplay(const std::string& args) {
    const std::string command = std::string(HH_HEAPHUNT_EXE) +
                                " autoplay --content '" HH_TEST_CONTENT_DIR "' " + args + " 2>/dev/null";
    Output output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    std::string line;
    while (fgets(buffer, sizeof buffer, pipe)) {
        line += buffer;
        // fgets hands over at most 4095 characters at a time, so a longer line arrives in pieces
        // and is complete only when its newline comes.
        if (line.back() == '\n') {
            line.pop_back();
            output.lines.push_back(line);
            line.clear();
        }
    }
    output.status = pclose(pipe);
    return output;
}

// The report's rows as fields by column name.
std::vector<std::map<std::string, std::string>> ReadCsv(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    // Quote marks switch the comma rule off and on and are themselves dropped: "1,2",x gives the
    // two fields 1,2 and x.
    auto split = [](const std::string& text) {
        std::vector<std::string> fields;
        std::string field;
        bool quoted = false;
        for (char c : text) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                fields.push_back(field), field.clear();
            else
                field += c;
        }
        // The last field has no comma after it, so it is added here, even when empty.
        fields.push_back(field);
        return fields;
    };
    // A file that cannot be opened gives no header and no rows, which the callers' size checks
    // then catch.
    if (std::getline(in, line))
        header = split(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = split(line);
        std::map<std::string, std::string> row;
        // A short row simply lacks its last columns; reading one of them with at() throws and
        // fails the test.
        for (size_t i = 0; i < header.size() && i < fields.size(); ++i)
            row[header[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

// Stage 7 reads Level0007.json, whose quantity is the number of stars the level gives.
int StarsOfLevel(int stage) {
    char name[64];
    std::snprintf(name, sizeof name, "/Json/level/levels/easy/Level%04d.json", stage);
    std::ifstream in(std::string(HH_TEST_CONTENT_DIR) + name);
    return Json::parse(in)["quantity"].get<int>();
}

// The bot clears the first twenty stages in order; after each the store has moved on by one
// stage, the level's stars and no lost life, and a fresh start of the game agrees with the last row.
TEST(BotStages, TheFirstTwentyStagesAreClearedInOrderWithTheCountersRight) {
    TempDir data("bot-stages");
    const Output run = Autoplay("--from 1 --to 20 --seed 11 --data-dir '" + data.Path().string() +
                                "' --report '" + (data.Path() / "report.csv").string() + "' --plot '" +
                                (data.Path() / "curve.png").string() + "'");
    ASSERT_EQ(run.status, 0);
    const auto rows = ReadCsv(data.Path() / "report.csv");
    ASSERT_EQ(rows.size(), 20u) << "one attempt per stage, each cleared";
    // Starting values for the comparison with the previous row: the first row must show at least
    // 100 coins, and its stars must equal those of level 1.
    int coins = 100, stars = 0;
    for (int stage = 1; stage <= 20; ++stage) {
        const auto& row = rows[static_cast<size_t>(stage - 1)];
        SCOPED_TRACE("stage " + std::to_string(stage));
        EXPECT_EQ(std::stoi(row.at("stage")), stage);
        EXPECT_EQ(row.at("outcome"), "cleared");
        EXPECT_EQ(std::stoi(row.at("stage_after")), stage + 1);
        EXPECT_EQ(std::stoi(row.at("lives")), 5) << "a cleared level costs no life";
        // The column is a running total, so the difference from the row before is what this stage
        // added.
        EXPECT_EQ(std::stoi(row.at("stars")) - stars, StarsOfLevel(stage)) << "the level's stars, claimed";
        EXPECT_GE(std::stoi(row.at("coins")), coins) << "the bot spends nothing";
        // A limit of zero is left out of the comparison.
        if (std::stoi(row.at("time_limit")) > 0) {
            EXPECT_LE(std::stod(row.at("time_used")), std::stod(row.at("time_limit")));
        }
        EXPECT_GT(std::stoi(row.at("moves")), 0);
        // Carried over to the next stage and, after the last one, to the comparison with the
        // restarted game.
        coins = std::stoi(row.at("coins"));
        stars = std::stoi(row.at("stars"));
    }
    EXPECT_NE(run.lines.end(), std::find(run.lines.begin(), run.lines.end(),
                                         "summary: stages 1-20: 20 of 20 cleared (20 at the first attempt), "
                                         "20 attempts, 0 props used"));

    std::ifstream plot(data.Path() / "curve.png", std::ios::binary);
    // If the plot is missing the string keeps its zero bytes and the comparison fails.
    std::string signature(8, '\0');
    plot.read(signature.data(), 8);
    EXPECT_EQ(signature, std::string("\x89PNG\r\n\x1a\n", 8)) << "the difficulty curve is a PNG";

    DriveProcess drive(data.Path());
    ASSERT_TRUE(drive.UntilScene("Home"));
    const Json state = drive.State();
    // Twenty cleared stages from stage 1 leave the player at 21.
    EXPECT_EQ(state["stage"], 21);
    EXPECT_EQ(state["coins"], coins);
    EXPECT_EQ(state["starQuantity"], stars);
    EXPECT_EQ(state["lives"], 5);
}

// The same seed gives the same game: every line and the final hash. The hash is the game's, not
// the output's: another starting stage gives another one.
TEST(BotStages, TheSameSeedPlaysTheSameGame) {
    const Output first = Autoplay("--from 3 --to 8 --seed 5");
    const Output second = Autoplay("--from 3 --to 8 --seed 5");
    ASSERT_EQ(first.status, 0);
    // Stages 3 to 8, both included, make six lines.
    ASSERT_EQ(std::count_if(first.lines.begin(), first.lines.end(),
                            [](const std::string& line) { return line.rfind("stage ", 0) == 0; }),
              6)
        << "one line per stage";
    EXPECT_EQ(first.lines, second.lines);
    EXPECT_EQ(first.lines.back().rfind("final state hash ", 0), 0u) << first.lines.back();
    const Output other = Autoplay("--from 4 --to 8 --seed 5");
    ASSERT_EQ(other.status, 0);
    EXPECT_NE(other.lines.back(), first.lines.back());
}

// Beside the report, one row per stage that sums up its attempts; the report itself keeps its
// columns. Stage 10 has two groups of cards: its time runs on through the second group.
TEST(BotStages, TheLevelReportSumsUpEachStage) {
    TempDir data("bot-level-report");
    const auto report = data.Path() / "run.csv";
    ASSERT_EQ(Autoplay("--from 9 --to 10 --seed 3 --report '" + report.string() + "'").status, 0);
    const auto attempts = ReadCsv(report);
    // The name comes from the report's own: run.csv gets run.levels.csv beside it.
    const auto levels = ReadCsv(data.Path() / "run.levels.csv");
    ASSERT_EQ(attempts.size(), 2u);
    ASSERT_EQ(levels.size(), 2u);
    // Counts the columns through the row's map, so a column added to or taken from the report
    // shows up here.
    EXPECT_EQ(attempts[0].size(), 14u) << "the report's columns are as they were";
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        const auto& level = levels[i];
        const auto& attempt = attempts[i];
        ASSERT_EQ(attempt.at("outcome"), "cleared");
        EXPECT_EQ(level.at("stage"), attempt.at("stage"));
        EXPECT_EQ(level.at("attempts"), "1");
        EXPECT_EQ(level.at("cleared_attempts"), "1");
        EXPECT_EQ(level.at("clear_rate"), "1.000");
        EXPECT_EQ(level.at("cleared"), "yes");
        EXPECT_EQ(level.at("time_limit"), attempt.at("time_limit"));
        // The limit is printed in whole seconds, so the share is compared with the attempt's own.
        EXPECT_NEAR(std::stod(level.at("time_share")), std::stod(attempt.at("time_share")), 1e-3);
        // Each drag into the hole takes half a second of the level's time.
        EXPECT_GE(std::stod(attempt.at("time_used")), 0.4 * std::stoi(attempt.at("moves")));
    }
}

// Covers a zero, a negative and a non-numeric value; each must end with a non-zero status.
TEST(BotStages, NonsenseOptionsAreRefusedClearly) {
    for (const char* args : {"--from 0", "--attempts 0", "--to -3", "--from x"})
        EXPECT_NE(Autoplay(args).status, 0) << args;
}

// The state's hash follows the game: equal for equal inputs, changed by a move on the board.
TEST(DriveStateHash, EqualInputsGiveEqualHashesAndAMoveChangesIt) {
    std::vector<std::vector<std::string>> runs;
    for (int run = 0; run < 2; ++run) {
        TempDir data("hash");
        DriveProcess drive(data.Path(), "--seed 9");
        std::vector<std::string> hashes;
        // This first process only stores the stage. It is ended before the second one starts on
        // the same folder, and the hashes come from the second.
        drive.Send({{"cmd", "settings"}, {"set", {{"stage_key", 3}}}});
        drive.Kill();
        DriveProcess level(data.Path(), "--seed 9");
        EXPECT_TRUE(level.UntilScene("Home"));
        hashes.push_back(level.State()["hash"]);
        level.TapEnding("Canvas/PlayButton");
        EXPECT_TRUE(level.UntilScene("Main"));
        level.Advance(2);
        Json state = level.State();
        hashes.push_back(state["hash"]);
        // Not every item can be dragged, so they are tried in order until the game accepts one.
        for (const auto& item : state["level"]["items"])
            if (level.Send({{"cmd", "drag"}, {"uid", item["uid"]}, {"to", "away"}})["ok"] == true)
                break;
        level.Advance(1);
        hashes.push_back(level.State()["hash"]);
        level.Advance(1);
        hashes.push_back(level.State()["hash"]);
        runs.push_back(hashes);
    }
    // Two fresh folders with the same seed and inputs must give the same four hashes.
    EXPECT_EQ(runs[0], runs[1]);
    // Neighbouring hashes must differ: after entering the level, after the drag with a second of
    // play, and after one more second without input.
    for (size_t i = 1; i < runs[0].size(); ++i)
        EXPECT_NE(runs[0][i], runs[0][i - 1]) << "step " << i;
    EXPECT_EQ(runs[0][0].size(), 16u);
}

} // namespace
