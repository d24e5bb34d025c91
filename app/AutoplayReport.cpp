/*
 * Turns the bot's attempts into text for the console and into two CSV files. AttemptLine and
 * Summary only build strings, while the two writers open a file and answer whether the stream is
 * still good. WriteReport keeps one row per attempt; WriteLevelReport hands the figures to
 * DifficultyReport, which condenses them per stage.
 */
#include "app/AutoplayReport.h"

#include "game/data/DifficultyReport.h"

#include <fmt/format.h>

#include <fstream>
#include <map>

namespace app {

namespace {
// CSV quoting: an inner quote is doubled, so a"b becomes "a""b". The search resumes two places on,
// past both quotes, or it would find the same one again without end.
std::string Quoted(std::string text) {
    for (size_t at = text.find('"'); at != std::string::npos; at = text.find('"', at + 2))
        text.insert(at, 1, '"');
    return '"' + text + '"';
}
} // namespace

std::string AttemptLine(const LevelAttempt& a) {
    const std::string limit = a.timeLimit > 0 ? fmt::format("{:5.0f} s", a.timeLimit) : "no timer";
    return fmt::format(
               "stage {:3d}  attempt {}  {:<9}  time {:6.1f} s of {:<8}  moves {:3d}  pushed back {:3d}  "
               "props {}",
               a.stage, a.attempt, a.outcome, a.timeUsed, limit, a.moves, a.pushedBack, a.propsUsed) +
           (a.why.empty() ? "" : "  (" + a.why + ")");
}

std::string Summary(const std::vector<LevelAttempt>& attempts, int from, int to) {
    std::map<int, std::vector<const LevelAttempt*>> byStage;
    for (const LevelAttempt& a : attempts)
        byStage[a.stage].push_back(&a);
    int cleared = 0, firstTry = 0, props = 0;
    std::string failed;
    for (const auto& [stage, tries] : byStage) {
        for (const LevelAttempt* a : tries)
            props += a->propsUsed;
        // The last attempt decides whether a stage counts as cleared. A stage that failed and was
        // then cleared is therefore not listed below, and does not count as a first-attempt clear.
        if (tries.back()->Cleared()) {
            ++cleared;
            firstTry += tries.size() == 1;
        } else {
            failed += fmt::format("\n  stage {}: {} after {} attempt(s)", stage, tries.back()->outcome,
                                  tries.size());
            for (const LevelAttempt* a : tries)
                if (!a->why.empty())
                    failed += fmt::format("\n    attempt {}: {}", a->attempt, a->why);
        }
    }
    const int stages = to - from + 1;
    std::string text =
        fmt::format("summary: stages {}-{}: {} of {} cleared ({} at the first attempt), {} attempts, "
                    "{} props used",
                    from, to, cleared, stages, firstTry, attempts.size(), props);
    // Stages without an attempt: a range of 1 to 10 with attempts at 7 stages reports 3 not
    // reached.
    if (static_cast<int>(byStage.size()) < stages)
        text += fmt::format("; {} stages not reached", stages - static_cast<int>(byStage.size()));
    if (!failed.empty())
        text += "\nnot cleared:" + failed;
    return text;
}

bool WriteReport(const std::filesystem::path& file, const std::vector<LevelAttempt>& attempts) {
    std::ofstream out(file);
    if (!out)
        return false;
    out << "stage,attempt,outcome,time_used,time_limit,time_share,moves,pushed_back,props_used,"
           "stage_after,coins,lives,stars,why\n";
    for (const LevelAttempt& a : attempts) {
        // Left blank without a timer, so that it is not mistaken for a share of 0. Unlike in the
        // plot, the share is not capped at 1.
        const std::string share = a.timeLimit > 0 ? fmt::format("{:.3f}", a.timeUsed / a.timeLimit) : "";
        out << fmt::format("{},{},{},{:.2f},{:.0f},{},{},{},{},{},{},{},{},{}\n", a.stage, a.attempt,
                           Quoted(a.outcome), a.timeUsed, a.timeLimit, share, a.moves, a.pushedBack,
                           a.propsUsed, a.stageAfter, a.coins, a.lives, a.stars, Quoted(a.why));
    }
    return static_cast<bool>(out);
}

std::filesystem::path LevelReportPath(const std::filesystem::path& report) {
    std::filesystem::path levels = report;
    // "r.txt" gives "r.levels.txt", and a bare "r" gives "r.levels.csv".
    levels.replace_extension(".levels" + (report.has_extension() ? report.extension().string() : ".csv"));
    return levels;
}

bool WriteLevelReport(const std::filesystem::path& file, const std::vector<LevelAttempt>& attempts) {
    std::vector<game::DifficultyReport::Attempt> figures;
    for (const LevelAttempt& a : attempts)
        figures.push_back({a.stage, a.attempt, a.outcome, a.timeUsed, a.timeLimit});
    std::ofstream out(file);
    // If the file did not open, this write does nothing and the stream stays failed, so the caller
    // gets false.
    out << game::DifficultyReport::LevelsCsv(game::DifficultyReport::Summarise(figures));
    return static_cast<bool>(out);
}

} // namespace app
