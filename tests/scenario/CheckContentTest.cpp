/*
 * Runs the game's check-content command as a child process and judges it by exit code and printed
 * text. Every test goes through CheckContent(), which hands back both in a CheckRun. The tests
 * expect 0 when there are no faults, even if warnings were printed, 1 when the content has faults,
 * and 2 when the difficulty report cannot be used. Tests that need bad input write it to a TempDir
 * first, so the shipped content is only read. Report() builds the CSV text that the difficulty
 * test feeds to the command.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using testing_support::TempDir;

namespace {

// exitCode stays -1 unless the process exited by itself, so a crash matches none of the codes the
// tests expect.
struct CheckRun {
    int exitCode = -1;
    std::string output;
};

// The path stands in single quotes so that spaces survive the shell, while options go in as they
// are and the caller quotes any path inside them. Stderr is thrown away, so whatever a test looks
// for has to be printed on stdout.
CheckRun CheckContent(const std::filesystem::path& content, const std::string& options = "") {
    const std::string command = std::string(HH_HEAPHUNT_EXE) + " check-content --content '" +
                                content.string() + "' " + options + " 2>/dev/null";
    CheckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // fread returns 0 at the end of the pipe, which ends the loop; shorter reads are appended with
    // their true length. Reading to the end before pclose keeps the child from blocking on a full
    // pipe.
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    // pclose gives a wait status, not an exit code: exit(2) has to be unpacked to 2, and death by
    // a signal has no code at all.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CheckContent, ShippedContentHasNoFault) {
    const CheckRun run = CheckContent(HH_TEST_CONTENT_DIR);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The leading ": " matters, since "0 faults" alone would also be found in "10 faults".
    EXPECT_NE(run.output.find(": 0 faults"), std::string::npos) << run.output;
}

TEST(CheckContent, ReportsEveryFaultWithFileAndField) {
    TempDir copy("check-content");
    const auto content = copy.Path() / "content";
    // The recursive copies create Json and Prefab themselves but not their parent, so content has
    // to exist first.
    std::filesystem::create_directories(content);
    std::filesystem::copy(std::filesystem::path(HH_TEST_CONTENT_DIR) / "Json", content / "Json",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::filesystem::path(HH_TEST_CONTENT_DIR) / "Prefab", content / "Prefab",
                          std::filesystem::copy_options::recursive);
    const auto levels = content / "Json/level/levels/easy";
    // An unknown id in one level, a file that is not JSON in another.
    std::ifstream in(levels / "Level0002.json");
    // The file is read whole before the same path is opened for writing, which empties it. The
    // extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // Only the first match is changed, so the fault sits at one known place, goals[0][0].id, and
    // the expected field path stays exact.
    text = std::regex_replace(text, std::regex("\"bowlingPin\""), "\"flyingSaucer\"",
                              std::regex_constants::format_first_only);
    // The unnamed streams close at the end of their statements, so both files are on disk before
    // the command starts.
    std::ofstream(levels / "Level0002.json") << text;
    std::ofstream(levels / "Level0005.json") << "{ not json";

    const CheckRun run = CheckContent(content);
    EXPECT_EQ(run.exitCode, 1);
    // A dot does not match a newline here, so file, field and unknown id must appear together on
    // one line.
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex("Level0002.*goals\\[0\\]\\[0\\]\\.id.*flyingSaucer")))
        << run.output;
    // The broken file must be reported as well, which shows that the check does not stop at its
    // first fault.
    EXPECT_NE(run.output.find("Level0005"), std::string::npos) << run.output;
}

// A bot's report over stages 1..12, every stage cleared at the first try with the given share of a
// 100 s clock, with an awkward why column; the stages listed in `retried` took three attempts.
std::string Report(const std::vector<double>& shares, const std::vector<int>& retried = {}) {
    std::string text = "stage,attempt,outcome,time_used,time_limit,time_share,moves,why\n";
    for (size_t i = 0; i < shares.size(); ++i) {
        const int stage = static_cast<int>(i) + 1;
        int attempt = 1;
        // A retried stage gets failed rows for attempts 1 and 2, and the loop leaves attempt at 3
        // for the cleared row below: one clear in three tries, a rate of 0.33.
        if (std::find(retried.begin(), retried.end(), stage) != retried.end())
            for (; attempt < 3; ++attempt)
                text += std::to_string(stage) + "," + std::to_string(attempt) +
                        ",\"timed out\",100.00,100,1.000,40,\"wanted \"\"apple\"\", none left\"\n";
        // time_share is left empty in cleared rows, so the share has to come from time_used and
        // time_limit: 0.40 is written as 40.000000 of 100.
        text += std::to_string(stage) + "," + std::to_string(attempt) + ",\"cleared\"," +
                std::to_string(shares[i] * 100) + ",100,,30,\"\"\n";
    }
    return text;
}

TEST(CheckContent, DifficultySpikesAreWarningsWithTheirNumbers) {
    TempDir dir("check-difficulty");
    const std::vector<double> smooth = {0.10, 0.12, 0.11, 0.13, 0.12, 0.14,
                                        0.12, 0.14, 0.13, 0.12, 0.15, 0.14};
    std::vector<double> spiky = smooth;
    // Index 5 is stage 6. Its neighbours 1-5 and 7-11 have the median 0.12, and 0.40 / 0.12 gives
    // the 3.3 expected below. For stage 9 the window 4-14 is cut off at stage 12, which leaves 8
    // neighbours.
    spiky[5] = 0.40;
    const struct {
        const char* name;
        std::string report;
        std::vector<std::string> warnings; // fragments, one warning line each
    } cases[] = {
        {"smooth", Report(smooth), {}},
        {"time spike",
         Report(spiky),
         {"Level file Json/level/levels/easy/Level0006: difficulty spike in",
          "stage 6: time share 0.400 is 3.3 times the median 0.120 of 10 stages in 1-11"}},
        {"retried twice",
         Report(smooth, {9}),
         {"Level0009: difficulty spike in",
          "stage 9: clear rate 0.33 against the median 1.00 of 8 stages in 4-14"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.Path() / "report.csv";
        std::ofstream(file) << c.report;
        const CheckRun run = CheckContent(HH_TEST_CONTENT_DIR, "--difficulty '" + file.string() + "'");
        EXPECT_EQ(run.exitCode, 0) << "warnings do not fail the check\n" << run.output;
        std::vector<std::string> warnings;
        std::istringstream lines(run.output);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("warning: ", 0) == 0)
                warnings.push_back(line);
        // Both fragments of a case belong to the same warning line, so a case with fragments
        // expects one line, not two.
        EXPECT_EQ(warnings.size(), c.warnings.empty() ? 0u : 1u) << run.output;
        for (const std::string& fragment : c.warnings)
            EXPECT_NE(run.output.find(fragment), std::string::npos) << fragment << "\n" << run.output;
        // The text stops at "warning", so it fits both "0 warnings" and "1 warning".
        EXPECT_NE(run.output.find(": 0 faults, " + std::to_string(warnings.size()) + " warning"),
                  std::string::npos)
            << run.output;
    }
}

TEST(CheckContent, AMalformedOrMissingDifficultyReportIsAClearError) {
    TempDir dir("check-difficulty-bad");
    const auto file = dir.Path() / "report.csv";
    std::ofstream(file)
        << "stage,attempt,outcome,time_used,time_limit\n3,1,cleared,12.5,90\n4,one,cleared,2,90\n";
    for (const auto& [path, fault] : {std::pair{file, ": line 3: attempt 'one' is not an attempt number"},
                                      {dir.Path() / "missing.csv", ": cannot be read"}}) {
        const CheckRun run = CheckContent(HH_TEST_CONTENT_DIR, "--difficulty '" + path.string() + "'");
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find("check-content: --difficulty " + path.string() + fault), std::string::npos)
            << run.output;
    }
}

// The shipped items checked for look-alikes: warnings only, each naming the level and both ids.
TEST(CheckContent, LookAlikesAreWarningsNamingTheLevelAndBothItems) {
    const CheckRun run = CheckContent(HH_TEST_CONTENT_DIR, "--look-alikes");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // regex_match has to cover the whole line, so extra text at either end of a warning fails the
    // test.
    const std::regex warning(
        "warning: Level file Json/level/levels/easy/Level\\d{4}: look-alikes '\\w+' and '\\w+': colour "
        "difference [0-9.]+ to a typical eye.* size ratio [0-9.]+ \\(under 1.25\\)");
    std::istringstream lines(run.output);
    int warnings = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("warning: ", 0) == 0) {
            // The number of warnings is not fixed in the test; it is counted from the lines and
            // must agree with the summary.
            ++warnings;
            EXPECT_TRUE(std::regex_match(line, warning)) << line;
        }
    EXPECT_NE(run.output.find(": 0 faults, " + std::to_string(warnings) + " warning"), std::string::npos)
        << run.output;
}

} // namespace
