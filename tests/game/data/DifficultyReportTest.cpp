/*
 * Checks the path from an autoplay report to its difficulty findings. ReadCsv turns report text
 * into attempts or an error, Summarise folds attempts into figures per stage, LevelsCsv prints
 * those figures, and FindSpikes compares each stage with its neighbours for Describe to put into
 * words. The tests feed each step by hand, so a failure points at one step and not at the whole
 * chain.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/DifficultyReport.h"

namespace {

using game::DifficultyReport;
using Attempt = DifficultyReport::Attempt;

TEST(DifficultyReport, SummariseCountsClearsAndTakesTheClearingAttemptsShare) {
    // The values are stage, attempt, outcome, seconds used and time limit, where a limit of 0
    // stands for no timer.
    const std::vector<Attempt> attempts = {
        {1, 1, "cleared", 12, 0},      // no timer
        {2, 1, "timed out", 90, 60},   // over the clock counts as all of it
        {2, 2, "cleared", 30, 60},     //
        {3, 1, "stuck", 20, 100},      //
        {3, 2, "timed out", 100, 100}, //
        {3, 3, "stuck", 40, 100},      // never cleared: the last attempt's share
    };
    const auto levels = DifficultyReport::Summarise(attempts);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[0].attempts, 1);
    EXPECT_EQ(levels[0].cleared, 1);
    // Without a limit there is nothing to divide by, so the share is unset and not zero.
    EXPECT_FALSE(levels[0].timeShare.has_value());
    EXPECT_EQ(levels[1].attempts, 2);
    EXPECT_DOUBLE_EQ(levels[1].ClearRate(), 0.5);
    // Taken from the clearing attempt, 30 of 60 seconds; the timed-out attempt before it has no
    // influence.
    EXPECT_DOUBLE_EQ(levels[1].timeShare.value(), 0.5);
    EXPECT_EQ(levels[2].cleared, 0);
    EXPECT_DOUBLE_EQ(levels[2].ClearRate(), 0);
    // The last attempt used 40 of 100 seconds. The fuller second attempt does not count, although
    // it timed out.
    EXPECT_DOUBLE_EQ(levels[2].timeShare.value(), 0.4);

    const std::string csv = DifficultyReport::LevelsCsv(levels);
    // Rates and shares are printed with three decimals, an unset share leaves its field empty, and
    // one cleared attempt is enough for 'yes'.
    EXPECT_EQ(csv, "stage,attempts,cleared_attempts,clear_rate,cleared,time_limit,time_share\n"
                   "1,1,1,1.000,yes,0,\n"
                   "2,2,1,0.500,yes,60,0.500\n"
                   "3,3,0,0.000,no,100,0.400\n");
}

// Stages 1..n each cleared at the first attempt with the given shares of a 100 s clock.
std::vector<DifficultyReport::LevelFigures> Levels(const std::vector<double>& shares) {
    std::vector<DifficultyReport::LevelFigures> levels;
    for (size_t i = 0; i < shares.size(); ++i)
        levels.push_back({static_cast<int>(i) + 1, 1, 1, 100, shares[i]});
    return levels;
}

TEST(DifficultyReport, ASmoothCurveHasNoSpike) {
    // A steady climb, noise of a third either way, a slow level at the edge: none stands out.
    EXPECT_TRUE(DifficultyReport::FindSpikes(Levels({0.10, 0.14, 0.09, 0.15, 0.12, 0.18, 0.13, 0.2, 0.16,
                                                     0.22, 0.19, 0.25, 0.21, 0.3, 0.24, 0.33}))
                    .empty());
    // Twice the neighbours, but too small to feel: under the margin.
    EXPECT_TRUE(DifficultyReport::FindSpikes(Levels({0.02, 0.02, 0.02, 0.05, 0.02, 0.02, 0.02})).empty());
}

TEST(DifficultyReport, ATimeSpikeIsFoundWithItsNumbers) {
    auto levels = Levels({0.10, 0.12, 0.11, 0.13, 0.12, 0.35, 0.12, 0.14, 0.13, 0.12, 0.15, 0.14});
    // Up to five stages on either side are compared, without the stage itself. Sorted, the ten
    // shares around stage 6 have 0.12 in both middle places, so the median is 0.12, and 0.35 /
    // 0.12 gives the 2.9 in the text. Stage 12 lies outside the window.
    const auto spikes = DifficultyReport::FindSpikes(levels);
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_EQ(spikes[0].kind, DifficultyReport::Kind::TimeShare);
    EXPECT_EQ(spikes[0].stage, 6);
    EXPECT_DOUBLE_EQ(spikes[0].value, 0.35);
    EXPECT_DOUBLE_EQ(spikes[0].median, 0.12); // of stages 1-5 and 7-11
    EXPECT_EQ(spikes[0].from, 1);
    EXPECT_EQ(spikes[0].to, 11);
    EXPECT_EQ(spikes[0].neighbours, 10);
    const std::string text = DifficultyReport::Describe(spikes[0]);
    EXPECT_NE(text.find("stage 6: time share 0.350 is 2.9 times the median 0.120 of 10 stages in 1-11"),
              std::string::npos)
        << text;
}

TEST(DifficultyReport, AClearRateDropIsFound) {
    // All time shares are equal, so only the clear rate can stand out.
    auto levels = Levels({0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1});
    levels[4].attempts = 3; // cleared at the third attempt: one in three
    levels[6].attempts = 2; // at the second: one in two is no spike
    const auto spikes = DifficultyReport::FindSpikes(levels);
    ASSERT_EQ(spikes.size(), 1u);
    EXPECT_EQ(spikes[0].kind, DifficultyReport::Kind::ClearRate);
    EXPECT_EQ(spikes[0].stage, 5);
    EXPECT_NEAR(spikes[0].value, 1.0 / 3, 1e-9);
    // The neighbours of stage 5 include the 0.5 of stage 7, but the other six are 1.0 and the
    // median is unmoved.
    EXPECT_DOUBLE_EQ(spikes[0].median, 1.0);

    // With fewer than three neighbours nothing is judged.
    auto lonely = Levels({0.1, 0.1, 0.9});
    lonely[1].cleared = 0;
    // Each of the three stages has only two neighbours, so neither the clear rate of 0 nor the
    // share of 0.9 is reported.
    EXPECT_TRUE(DifficultyReport::FindSpikes(lonely).empty());
}

TEST(DifficultyReport, ReadsTheAutoplayReport) {
    // The second record holds doubled quotes, a comma and a line break inside one quoted field,
    // and ends in CRLF. It must still come out as one attempt. The columns time_share and why are
    // additional to the five required ones.
    const std::string text = "stage,attempt,outcome,time_used,time_limit,time_share,why\n"
                             "1,1,\"cleared\",1.90,0,,\"\"\n"
                             "2,1,\"stuck\",22.50,59,0.381,\"no \"\"apple\"\" left, board\nempty\"\r\n"
                             "2,2,\"cleared\",10.00,59,0.169,\"\"\n";
    std::string error;
    const auto attempts = DifficultyReport::ReadCsv(text, error);
    ASSERT_TRUE(attempts) << error;
    ASSERT_EQ(attempts->size(), 3u);
    EXPECT_EQ((*attempts)[1].stage, 2);
    EXPECT_EQ((*attempts)[1].outcome, "stuck");
    EXPECT_DOUBLE_EQ((*attempts)[1].timeUsed, 22.5);
    EXPECT_DOUBLE_EQ((*attempts)[1].timeLimit, 59);
    EXPECT_EQ((*attempts)[2].attempt, 2);
}

TEST(DifficultyReport, AMalformedReportIsRefusedWithLineAndFault) {
    const std::string header = "stage,attempt,outcome,time_used,time_limit\n";
    const struct {
        std::string text, fault;
    } cases[] = {
        {"", "empty"},
        {header, "only its header"},
        {"stage,attempt,outcome,time_used\n1,1,cleared,2\n", "line 1: no 'time_limit' column"},
        {header + "1,1,cleared,2,60\n2,1,cleared,2\n", "line 3: 4 fields where the header has 5"},
        {header + "x,1,cleared,2,60\n", "line 2: stage 'x' is not a stage number"},
        {header + "0,1,cleared,2,60\n", "line 2: stage '0'"},
        {header + "1,1,cleared,2,60\n1,1,cleared,3,60\n", "line 3: stage 1 attempt 1 is there twice"},
        {header + "1,1,cleared,-2,60\n", "line 2: time_used '-2' is not a number of seconds"},
        {header + "1,1,cleared,2,nan\n", "line 2: time_limit 'nan'"},
        {header + "1,1,cleared,2 s,60\n", "line 2: time_used '2 s'"},
        {header + "1,1,,2,60\n", "line 2: no outcome"},
        {header + "1,1,\"cleared,2,60\n", "line 2: a quoted field is never closed"},
        {header + "1,1,\"cleared\"x,2,60\n", "line 2: text after a closing quote"},
        {"\x89PNG\r\n\x1a\n", "line 1: no 'stage' column"},
    };
    // Each expected text is only a part of the message, so more detail may surround it. Two cases
    // guard against lenient number parsing: 'nan' is refused although common parsers accept it,
    // and '2 s' because text follows the number. The binary case fails at the header, where no
    // 'stage' column is found.
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(DifficultyReport::ReadCsv(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.text << "\n -> " << error;
    }
}

} // namespace
