#pragma once

#include "engine/platform/HttpClient.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace engine {
class SettingsStore;
}

namespace game {

// The endpoint's answer to a first-open report; status 0 means accepted.
struct FirstOpenEventResponse {
    int status = -1;
    std::string msg;
};

// Where and how the network requests go. An empty host or probe turns that request off.
struct NetworkSettings {
    std::string reportHost; // host[:port] of the event-log endpoint
    std::string probeUrl;   // the connectivity test's address
    engine::HttpOptions http;

    // Store keys "reportHost", "netProbe", "netCaFile", "netConnectMs", "netTotalMs"; a missing
    // key reads as the built-in default.
    static NetworkSettings FromStore(const engine::SettingsStore& store);
};

// The first-open report, the network state and the query parser. Main thread, apart from the
// advertising id and the transfers, whose answers come back through the main-thread queue.
class NetworkUtils {
  public:
    using Parameters = std::map<std::string, std::string>;
    using Callback = std::function<void(bool)>;
    // Answers the advertising id, later and possibly on another thread.
    using AdIdSource = std::function<void(std::function<void(std::string)>)>;

    // Not owned; null means no transfers at all.
    static void Configure(engine::HttpClient* client, NetworkSettings settings, AdIdSource adIds);
    static const NetworkSettings& Settings() { return s_settings; }

    static void ReportPlyxFirstOpen(const std::string& appId, Callback callback);
    static void ReportPlyxFirstOpenATT(const std::string& appId, const std::string& deviceId,
                                       Callback callback);
    static std::string Md5Sum(const std::string& text);

    static void ReportNetState();
    static std::string GetNetstate();
    static std::string NetState();
    static bool HasState() { return s_state.has_value(); }

    static Parameters ParseQueryParameters(const std::string& url);

    // The report's parts, for the report itself and its tests.
    static Parameters FirstOpenParameters(const std::string& deviceId, bool att);
    static std::string JoinParameters(const Parameters& parameters);
    // The query that is sent: the parameters with "sign", signed with the app id's first five
    // characters (empty when appId is too short).
    static std::string SignedQuery(const std::string& appId, Parameters parameters);
    static std::optional<FirstOpenEventResponse> ReadResponse(const std::string& body);
    // Forgets the last state (tests).
    static void Reset();

  private:
    static void SendFirstOpen(const std::string& appId, const std::string& deviceId, bool att,
                              Callback callback);

    static inline engine::HttpClient* s_client = nullptr;
    static inline NetworkSettings s_settings;
    static inline AdIdSource s_adIds;
    static inline std::optional<std::string> s_state;
};

} // namespace game
