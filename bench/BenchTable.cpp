/*
 * Looks up the figures benchmarks stored by key and prints them as one aligned table. Get answers
 * -1 for a key nobody stored, and Print drops such rows, so a filtered run shows just what it
 * measured. Percentile works on the caller's sample and shares no state with the table.
 */
#include "BenchTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

BenchTable& BenchTable::Instance() {
    static BenchTable table;
    return table;
}

double BenchTable::Get(const std::string& key) const {
    const auto it = m_values.find(key);
    return it == m_values.end() ? -1.0 : it->second;
}

double Percentile(std::vector<double>& sample, double fraction) {
    // Also keeps size() - 1 below from wrapping around.
    if (sample.empty())
        return 0;
    std::sort(sample.begin(), sample.end());
    // Interpolates between neighbours: for {1, 2, 3, 10} and 0.95, at is 2.85, giving 3 + 7 * 0.85
    // = 8.95.
    const double at = fraction * static_cast<double>(sample.size() - 1);
    const size_t low = static_cast<size_t>(std::floor(at));
    // At fraction 1 low is already the last index, so the next one is clamped to it.
    const size_t high = std::min(sample.size() - 1, low + 1);
    return sample[low] + (sample[high] - sample[low]) * (at - static_cast<double>(low));
}

void BenchTable::Print() const {
    struct Row {
        const char* label;
        const char* key;
        const char* base; // ratio to this key; null prints the value
        const char* budget;
    };
    // Keys must match the stored ones exactly, or the row silently vanishes. Budgets are printed
    // text; nothing compares them with the values.
    const Row rows[] = {
        {"bare hull pile falling 200, median (ms)", "hulls/falling/200/median", nullptr, ""},
        {"bare hull pile falling 800, median (ms)", "hulls/falling/800/median", nullptr, ""},
        {"falling 200, median", "frame/falling/200/median", "hulls/falling/200/median", "<= 0.55x"},
        {"falling 800, median", "frame/falling/800/median", "hulls/falling/800/median", "<= 0.5x"},
        {"settled 200, median", "frame/settled/200/median", "hulls/falling/200/median", "<= 0.1x"},
        {"settled 800, median", "frame/settled/800/median", "hulls/falling/800/median", "<= 0.1x"},
        {"200 piles asleep within 5 s (of seeds)", "frame/settled/200/asleep5", nullptr, "all"},
        {"200 pile time to sleep, worst seed (s)", "frame/settled/200/sleep_max", nullptr, "<= 5"},
        {"800 pile time to sleep, worst seed (s)", "frame/settled/800/sleep_max", nullptr, ""},
        {"level 198 picking frame, median (ms)", "level/picking/median", nullptr, "<= 1.5"},
        {"level 198 picking frame, p95 (ms)", "level/picking/p95", nullptr, ""},
        {"level 198 awake per pick, median", "level/picking/awake", nullptr, "a few dozen"},
        {"level 198 build (ms)", "level/build", nullptr, "<= 15"},
        {"start to interactive home (ms)", "start/home", nullptr, "<= 100"},
        {"level 198 peak memory headless (MB)", "level/memory", nullptr, "<= 40"},
    };
    std::printf("\n%-42s %10s %10s\n", "figure", "value", "budget");
    for (const Row& row : rows) {
        const double value = Get(row.key);
        if (value < 0)
            continue;
        if (row.base) {
            // Skips a missing base (-1) as well as a zero one, which could not be divided by.
            const double base = Get(row.base);
            if (base <= 0)
                continue;
            // A value of 2 ms over a base of 5 ms prints as 0.400x, with 2.000 ms behind the
            // budget.
            std::printf("%-42s %9.3fx %10s   (%.3f ms)\n", row.label, value / base, row.budget, value);
        } else {
            std::printf("%-42s %10.3f %10s\n", row.label, value, row.budget);
        }
    }
    std::fflush(stdout);
}

} // namespace bench
