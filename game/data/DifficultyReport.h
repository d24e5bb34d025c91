#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// The figures of a bot's run over the levels, and the levels among them that stand out from their
// neighbours: a clock much tighter or a level much harder to clear than the ones around it.
class DifficultyReport {
  public:
    // One attempt at a level, as the autoplay report has it (the columns of the same names).
    struct Attempt {
        int stage = 0;
        int attempt = 0;
        std::string outcome; // "cleared" when won
        double timeUsed = 0;
        double timeLimit = 0; // 0: the level has no timer
    };
    struct LevelFigures {
        int stage = 0;
        int attempts = 0;
        int cleared = 0; // attempts won
        double timeLimit = 0;
        // Of the clearing attempt, else of the last one, 0..1; none without a timer.
        std::optional<double> timeShare;
        double ClearRate() const { return attempts > 0 ? static_cast<double>(cleared) / attempts : 0; }
    };
    enum class Kind { TimeShare, ClearRate };
    struct Spike {
        Kind kind = Kind::TimeShare;
        int stage = 0;
        double value = 0;
        double median = 0; // of the neighbours'
        int from = 0, to = 0;
        int neighbours = 0; // stages in from..to, the level left out, that have the figure
    };

    // A level is judged against the stages at most kReach away on either side that have the figure,
    // if there are at least kMinNeighbours of them. Its time share stands out when it is at least
    // kShareFactor times their median and kShareMargin above it; its clear rate when it is more than
    // kClearRateDrop below theirs.
    static constexpr int kReach = 5;
    static constexpr int kMinNeighbours = 3;
    static constexpr double kShareFactor = 2.0;
    static constexpr double kShareMargin = 0.05;
    static constexpr double kClearRateDrop = 0.5;

    // Per stage, in stage order.
    static std::vector<LevelFigures> Summarise(const std::vector<Attempt>& attempts);
    static std::vector<Spike> FindSpikes(const std::vector<LevelFigures>& levels);
    // What the spike is, with its numbers (no file name).
    static std::string Describe(const Spike& spike);

    // The per-level figures as CSV, one row per stage.
    static std::string LevelsCsv(const std::vector<LevelFigures>& levels);
    // Reads the per-attempt CSV the autoplay report writes (columns by name, any order, others
    // ignored). Nothing on a malformed report, with the line and the fault in error.
    static std::optional<std::vector<Attempt>> ReadCsv(std::string_view text, std::string& error);
};

} // namespace game
