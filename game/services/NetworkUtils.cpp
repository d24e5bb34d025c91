/*
 * Sends the signed first-open report, measures the network state and parses query strings, all
 * through static methods that share the client, settings and id source given to Configure. A
 * report goes from the advertising id to FirstOpenParameters, SignedQuery and an HTTP GET, whose
 * body ReadResponse turns into the callback's answer. ReportNetState runs a separate probe and
 * stores its result for GetNetstate. Configure has to come first, since without a client neither
 * path makes a transfer. Requests copy the settings when they start, so a later Configure does not
 * alter them.
 */
#include "game/services/NetworkUtils.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Reachability.h"
#include "engine/storage/SettingsStore.h"
#include "game/services/AppInfo.h"
#include "game/services/StatisticsController.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <sstream>

namespace game {

// Found by nlohmann::json when ReadResponse calls get. A missing or non-numeric status throws,
// which ReadResponse catches; msg is optional and reads as empty when absent or not a text.
void from_json(const nlohmann::json& json, FirstOpenEventResponse& response) {
    response.status = json.at("status").get<int>();
    response.msg = json.contains("msg") && json["msg"].is_string() ? json["msg"].get<std::string>() : "";
}

namespace {

// This many leading characters of the app id serve as the signing key's name.
constexpr size_t kSignKeyLength = 5;
// In bytes; longer answers are cut to this length for the log only, while parsing uses the whole
// body.
constexpr size_t kMaxLoggedBody = 200;

// Values go into the query unescaped, so the platform's texts are kept to URL-safe characters.
std::string UrlSafe(const std::string& text) {
    // Works byte by byte, so the length is unchanged: "Pixel 7" becomes "Pixel_7", and a two-byte
    // UTF-8 character becomes two underscores.
    std::string safe = text;
    for (char& c : safe) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (!plain)
            c = '_';
    }
    return safe;
}

// Device ids and signatures never reach the log.
std::string Redacted(std::string text, const std::vector<std::string>& secrets) {
    for (const std::string& secret : secrets) {
        // An empty text is found at every position, so replacing it would never end.
        if (secret.empty())
            continue;
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
            text.replace(at, secret.size(), "<redacted>");
    }
    return text;
}

// Returns the piece from "from" up to the next separator and moves "from" past it; each character
// of separators counts by itself. At the end "from" becomes size + 1, which stops the callers' "<=
// size" loops. With "a=1&b=2" and "&", the pieces are "a=1" (from = 4) and "b=2" (from = 8).
// "from" must not exceed the size on entry, or substr throws.
std::string Split(const std::string& text, size_t& from, const std::string& separators) {
    const size_t end = text.find_first_of(separators, from);
    std::string piece = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    from = end == std::string::npos ? text.size() + 1 : end + 1;
    return piece;
}

std::string Reachable(engine::NetworkReachability reachability) {
    switch (reachability) {
    case engine::NetworkReachability::NotReachable:
        return "notReachable";
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
        return "cellular";
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
        return "wifi";
    }
    // For any value outside the three cases above.
    return "unknow";
}

} // namespace

NetworkSettings NetworkSettings::FromStore(const engine::SettingsStore& store) {
    NetworkSettings settings;
    settings.reportHost = store.GetString("reportHost", kReportHostDefault);
    settings.probeUrl = store.GetString("netProbe", kNetProbeDefault);
    settings.http.caFile = store.GetString("netCaFile", "");
    // The timeouts a fresh HttpOptions holds are passed as the defaults, so a missing key leaves
    // them as they are.
    settings.http.connectTimeoutMs =
        static_cast<long>(store.GetInt("netConnectMs", settings.http.connectTimeoutMs));
    settings.http.totalTimeoutMs =
        static_cast<long>(store.GetInt("netTotalMs", settings.http.totalTimeoutMs));
    return settings;
}

// The raw client pointer is captured by queued requests, so the client must outlive them, even
// after another Configure.
void NetworkUtils::Configure(engine::HttpClient* client, NetworkSettings settings, AdIdSource adIds) {
    s_client = client;
    s_settings = std::move(settings);
    s_adIds = std::move(adIds);
}

// Afterwards GetNetstate reads the live state again, until a probe finishes and stores a new one.
void NetworkUtils::Reset() {
    s_state.reset();
}

std::string NetworkUtils::Md5Sum(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty text instead of a partial one.
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, so byte 0x3a is written "3a"; MD5's 16 bytes give 32 lowercase
        // characters.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 0x0f];
    }
    return out;
}

NetworkUtils::Parameters NetworkUtils::FirstOpenParameters(const std::string& deviceId, bool att) {
    Parameters parameters;
    parameters["device_id"] = UrlSafe(deviceId);
    parameters["platform"] = "ANDROID";
    parameters["version"] = UrlSafe(kAppVersion);
    parameters["country"] = UrlSafe(engine::DeviceInfo::CountryCode());
    parameters["device_model"] = UrlSafe(engine::DeviceInfo::Model());
    parameters["os_version"] = UrlSafe(engine::DeviceInfo::OperatingSystem());
    // The random number is sent as it is and also becomes the signing key's value in SignedQuery,
    // so the signature differs between reports.
    parameters["rd"] = std::to_string(engine::Random::Range(0, INT_MAX));
    if (att)
        parameters["track_type"] = "ATT";
    return parameters;
}

// The map yields its keys in sorted order, which makes the text, and thus the signature over it,
// independent of the order of insertion. Values are not escaped here, so they must already be
// URL-safe.
std::string NetworkUtils::JoinParameters(const Parameters& parameters) {
    std::string text;
    for (const auto& [key, value] : parameters) {
        if (!text.empty())
            text += '&';
        text += key + "=" + value;
    }
    return text;
}

// Signs the joined parameters with one extra entry, whose name is the key and whose value is "rd".
// For app id "abcde123" and rd "7", the hashed text contains "abcde=7", but the returned query has
// "sign" instead.
std::string NetworkUtils::SignedQuery(const std::string& appId, Parameters parameters) {
    if (appId.size() < kSignKeyLength)
        return {};
    const std::string signKey = appId.substr(0, kSignKeyLength);
    // A parameter already named like the key would be overwritten and then erased below, so such
    // an app id gives an empty query.
    const bool clashes = parameters.count(signKey) > 0;
    if (clashes)
        return {};
    parameters[signKey] = parameters["rd"];
    const std::string sign = Md5Sum(JoinParameters(parameters));
    // The key entry must go before the final join, or the key would be sent along with the
    // signature.
    parameters.erase(signKey);
    parameters["sign"] = sign;
    return JoinParameters(parameters);
}

std::optional<FirstOpenEventResponse> NetworkUtils::ReadResponse(const std::string& body) {
    // With exceptions switched off, malformed text gives a discarded value, which is tested next.
    const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    try {
        return json.get<FirstOpenEventResponse>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

void NetworkUtils::ReportPlyxFirstOpen(const std::string& appId, Callback callback) {
    if (!s_adIds) {
        engine::Log::Error("No advertising id source; no first-open report");
        return;
    }
    engine::Log::Info("will request adid/idfa async");
    // The source should answer once, because the first answer moves the callback out of this
    // closure.
    s_adIds([appId, callback = std::move(callback)](std::string id) mutable {
        // The id may come on any thread; everything else runs on the main thread.
        engine::Dispatcher::Post([appId, callback = std::move(callback), id = std::move(id)]() mutable {
            engine::Log::Info("adid is : <redacted, {} characters>", id.size());
            // Four zeros in a row anywhere in the id end the report here, without running the
            // callback.
            if (id.find("0000") != std::string::npos) {
                engine::Log::Error("illegal adid : <redacted>");
                return;
            }
            SendFirstOpen(appId, id, false, std::move(callback));
        });
    });
}

void NetworkUtils::ReportPlyxFirstOpenATT(const std::string& appId, const std::string& deviceId,
                                          Callback callback) {
    engine::Log::Info("report plyx first open att");
    SendFirstOpen(appId, deviceId, true, std::move(callback));
}

void NetworkUtils::SendFirstOpen(const std::string& appId, const std::string& deviceId, bool att,
                                 Callback callback) {
    // A copy, because the request runs later from the queue. The early returns below do not run
    // the callback; it is run only once the client has answered.
    const NetworkSettings settings = s_settings;
    if (settings.reportHost.empty() || !s_client) {
        engine::Log::Info("First-open report is off (no endpoint)");
        return;
    }
    const Parameters parameters = FirstOpenParameters(deviceId, att);
    const std::string query = SignedQuery(appId, parameters);
    if (query.empty()) {
        engine::Log::Error("First-open report needs an app id of at least {} characters", kSignKeyLength);
        return;
    }
    // Kept apart from the query so that the log line can show the address without the id and
    // signature.
    const std::string path = "https://" + settings.reportHost + "/tracker/firstopen/" + appId;
    const std::string url = path + "?" + query;
    // Taken in the form that is sent, after UrlSafe, since that is the form an answer could echo.
    const std::vector<std::string> secrets = {parameters.at("device_id"),
                                              ParseQueryParameters(query)["sign"]};
    engine::HttpClient* client = s_client;
    engine::Dispatcher::Post(
        [client, url, path, settings, secrets, callback = std::move(callback)]() mutable {
            engine::Log::InfoText("will request " + path + "?<query redacted>");
            client->Get(url, settings.http,
                        [callback = std::move(callback), secrets](const engine::HttpResult& result) {
                            if (!result.ok) {
                                engine::Log::WarnText("First-open report failed: " + result.error);
                                if (callback)
                                    callback(false);
                                return;
                            }
                            const std::optional<FirstOpenEventResponse> response = ReadResponse(result.body);
                            engine::Log::InfoText("responeStr is :" +
                                                  Redacted(result.body.substr(0, kMaxLoggedBody), secrets));
                            // True needs a readable body with status 0; a successful transfer with
                            // an unreadable body or another status gives false.
                            if (callback)
                                callback(response && response->status == 0);
                        });
        });
}

std::string NetworkUtils::NetState() {
    return Reachable(engine::Reachability::Current());
}

// The last probe's result, which may be out of date; before the first one finishes, the live
// state.
std::string NetworkUtils::GetNetstate() {
    return s_state ? *s_state : NetState();
}

void NetworkUtils::ReportNetState() {
    // Taken before queueing, so the logged duration includes the wait in the queue as well as the
    // transfer.
    const double noted = engine::Time::RealtimeSinceStartup();
    const auto finish = [noted](bool connected) {
        // Read when the probe ends. A failed probe on wifi gives "neterror", while a failed one
        // without a network stays "notReachable".
        std::string state = NetState();
        if (!connected && state != "notReachable")
            state = "neterror";
        s_state = state;
        StatisticsController::Instance().LogAdNetstate(state, engine::Time::RealtimeSinceStartup() - noted);
    };
    const NetworkSettings settings = s_settings;
    engine::HttpClient* client = s_client;
    engine::Dispatcher::Post([finish, settings, client] {
        if (settings.probeUrl.empty() || !client) {
            engine::Log::Info("Connectivity test is off (no address)");
            // Without a probe the live reachability is still stored and logged as it stands.
            finish(true);
            return;
        }
        client->Get(settings.probeUrl, settings.http,
                    [finish](const engine::HttpResult& result) { finish(result.ok); });
    });
}

// Values are not percent-decoded. Repeated names are joined by commas, so "a=1&a=2" gives a =
// "1,2".
NetworkUtils::Parameters NetworkUtils::ParseQueryParameters(const std::string& url) {
    Parameters parameters;
    // A bare query ("a=1&b=2") is taken as it is; a full address without "?" has none.
    const size_t mark = url.find('?');
    if (mark == std::string::npos && url.find("://") != std::string::npos)
        return parameters;
    std::string query = mark == std::string::npos ? url : url.substr(mark + 1);
    const size_t fragment = query.find('#');
    if (fragment != std::string::npos)
        query.erase(fragment);
    if (query.empty())
        return parameters;
    for (size_t from = 0; from <= query.size();) {
        const std::string piece = Split(query, from, "&;");
        if (piece.empty())
            continue;
        std::vector<std::string> parts;
        // Empty parts are dropped, so "a=" gives "a" an empty value, "a==b" reads like "a=b", and
        // "=x" makes "x" the name.
        for (size_t at = 0; at <= piece.size();) {
            std::string part = Split(piece, at, "=");
            if (!part.empty())
                parts.push_back(std::move(part));
        }
        if (parts.empty())
            continue;
        std::string value;
        // Puts back the "=" between the later parts: "a=b=c" gives a = "b=c".
        for (size_t i = 1; i < parts.size(); ++i)
            value += (i > 1 ? "=" : "") + parts[i];
        auto [entry, added] = parameters.emplace(parts[0], value);
        if (!added)
            entry->second += "," + value;
    }
    return parameters;
}

} // namespace game
