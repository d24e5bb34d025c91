#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace game {

// Named attributes of one analytics event, in the order they were added: whole numbers, floats
// or texts.
using AnalyticsAttributes = nlohmann::ordered_json;

// Where analytics events go. The game relies on nothing a sink does with them.
class IAnalyticsSink {
  public:
    virtual ~IAnalyticsSink() = default;
    virtual void LogEventWithParam(const std::string& eventId, const AnalyticsAttributes& attributes) = 0;
};

} // namespace game
