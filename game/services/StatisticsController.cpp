/*
 * Records analytics events: LogEventWithParam builds one JSON object and passes it to the file,
 * the log, the bounded memory list and the optional forward sink, in that order. Open and Close
 * only switch the file part, so events logged without a file still reach the rest.
 */
#include "game/services/StatisticsController.h"

#include "engine/core/Log.h"

namespace game {

StatisticsController& StatisticsController::Instance() {
    static StatisticsController instance;
    return instance;
}

// Closes the previous file first, so opening again switches folders. A folder that cannot be made
// is not reported here; it shows up as the failed open below.
void StatisticsController::Open(const std::filesystem::path& dataDir) {
    Close();
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = dataDir / kFileName;
    // Append keeps the lines of earlier runs, and binary keeps '\n' a single byte on every
    // platform.
    m_out.open(file, std::ios::app | std::ios::binary);
    if (!m_out) {
        engine::Log::Error("Analytics file {} cannot be opened; events go to the log only", file.string());
        m_out.clear();
        return;
    }
    m_file = file;
}

// The error flags are cleared as well, so an old failure does not carry over to the next Open.
void StatisticsController::Close() {
    if (m_out.is_open())
        m_out.close();
    m_out.clear();
    m_file.clear();
}

// Attributes that are not an object are left out of the record, and an attribute called "event"
// replaces the event's name in it.
void StatisticsController::LogEventWithParam(const std::string& eventId,
                                             const AnalyticsAttributes& attributes) {
    nlohmann::ordered_json event = nlohmann::ordered_json::object();
    event["event"] = eventId;
    if (attributes.is_object())
        for (const auto& [key, value] : attributes.items())
            event[key] = value;
    // Replace, not throw, on a text that is not UTF-8: an event is never worth a crash.
    const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (m_out.is_open()) {
        m_out << line << '\n';
        // Flushing per event hands the line to the system at once and lets the check below notice
        // a failed write.
        m_out.flush();
        if (!m_out) {
            engine::Log::Error("Analytics file {} cannot be written; events go to the log only",
                               m_file.string());
            // With the file closed, later events skip this block, so the error is logged once. The
            // message needs m_file, which Close empties.
            Close();
        }
    }
    engine::Log::InfoText("Analytics " + line);
    m_recent.push_back(std::move(event));
    // The 1001st event pushes out the oldest.
    if (m_recent.size() > kRecentCapacity)
        m_recent.pop_front();
    // The sink gets the attributes as they were passed in, not the JSON record.
    if (m_forward)
        m_forward->LogEventWithParam(eventId, attributes);
}

std::vector<nlohmann::ordered_json> StatisticsController::Recent() const {
    return {m_recent.begin(), m_recent.end()};
}

// Unlike Recent, this empties the list, so the next call returns only newer events.
std::vector<nlohmann::ordered_json> StatisticsController::TakeRecent() {
    std::vector<nlohmann::ordered_json> events(m_recent.begin(), m_recent.end());
    m_recent.clear();
    return events;
}

} // namespace game

namespace game {

void StatisticsController::LogAdNetstate(const std::string& state, double delay) {
    AnalyticsAttributes attributes;
    attributes["state"] = state;
    attributes["delay"] = delay;
    LogEventWithParam("ad_netstate", attributes);
}

} // namespace game
