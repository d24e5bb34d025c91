#pragma once

#include "game/services/IAnalyticsSink.h"

#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace game {

// The process-wide analytics sink: each event becomes one JSON line {"event": name, attributes
// in order}, appended to analytics.jsonl in the data folder and written to the log. The latest
// events stay readable for tests and the drive protocol. Main thread only.
class StatisticsController final : public IAnalyticsSink {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::size_t kRecentCapacity = 1000;

    static StatisticsController& Instance();

    // Appends from now on to dataDir/analytics.jsonl; without a data folder events reach only
    // the log and memory. A file that cannot be opened is said once, and the game goes on.
    void Open(const std::filesystem::path& dataDir);
    void Close();
    const std::filesystem::path& File() const { return m_file; }

    // Also hands every event to sink (not owned; null to stop).
    void Forward(IAnalyticsSink* sink) { m_forward = sink; }

    void LogEventWithParam(const std::string& eventId, const AnalyticsAttributes& attributes) override;
    // The network state worked out at start-up and how many seconds that took.
    void LogAdNetstate(const std::string& state, double delay);

    // Events (as their JSON objects) since the last TakeRecent/ClearRecent, oldest first.
    std::vector<nlohmann::ordered_json> Recent() const;
    std::vector<nlohmann::ordered_json> TakeRecent();
    void ClearRecent() { m_recent.clear(); }

  private:
    std::filesystem::path m_file;
    std::ofstream m_out;
    IAnalyticsSink* m_forward = nullptr;
    std::deque<nlohmann::ordered_json> m_recent;
};

} // namespace game
