/*
 * Sets up the network layer at start-up and sends the first-open report behind a stored flag.
 * Start must configure NetworkUtils before it reports anything through it; it then leaves early
 * when there is no endpoint or the flag is already set. s_store and s_accepted keep what Describe
 * needs after Start has returned, and Stop lets go of the store.
 */
#include "game/services/FirstOpenReport.h"

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/services/AppInfo.h"

#include <random>

namespace game {

// A new id has 32 random hex digits with hyphens before digits 8, 12, 16 and 20, which gives
// groups of 8-4-4-4-12 and 36 characters in all.
std::string FirstOpenReport::AdvertisingId(engine::SettingsStore& store) {
    std::string id = store.GetString(kAdIdKey, "");
    if (!id.empty())
        return id;
    std::random_device device;
    static const char* hex = "0123456789abcdef";
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20)
            id += '-';
        id += hex[device() % 16];
    }
    store.SetString(kAdIdKey, id);
    store.Flush();
    return id;
}

void FirstOpenReport::Start(engine::SettingsStore& store, engine::HttpClient* client,
                            const NetworkSettings& settings) {
    s_store = &store;
    s_accepted.reset();
    NetworkUtils::Reset();
    // The callback keeps a reference to the store, so the store must live until Stop replaces this
    // configuration. The id is looked up or made only when the callback runs.
    NetworkUtils::Configure(client, settings, [&store](std::function<void(std::string)> answer) {
        answer(AdvertisingId(store));
    });
    NetworkUtils::ReportNetState();
    if (settings.reportHost.empty()) {
        engine::Log::Info("First-open report is off (no endpoint)");
        return;
    }
    if (store.GetInt(kSentKey, 0) != 0)
        return;
    store.SetInt(kSentKey, 1);
    if (!store.Flush()) {
        engine::Log::Warn("First-open report waits: its flag could not be stored");
        // Without this the flag would still read as set in memory and block a later Start from
        // trying again.
        store.DeleteKey(kSentKey);
        return;
    }
    NetworkUtils::ReportPlyxFirstOpen(kAppId, [](bool accepted) {
        // Until an answer arrives s_accepted is empty, which Describe reports as null, distinct
        // from a refused report's false.
        s_accepted = accepted;
        engine::Log::Info("First-open report {}", accepted ? "accepted" : "not accepted");
    });
}

void FirstOpenReport::Stop() {
    NetworkUtils::Configure(nullptr, {}, {});
    s_store = nullptr;
}

void FirstOpenReport::Describe(nlohmann::ordered_json& state) {
    nlohmann::ordered_json net;
    net["state"] = NetworkUtils::HasState() ? nlohmann::ordered_json(NetworkUtils::GetNetstate()) : nullptr;
    net["reachability"] = NetworkUtils::NetState();
    net["reportHost"] = NetworkUtils::Settings().reportHost;
    net["reportSent"] = s_store && s_store->GetInt(kSentKey, 0) != 0;
    net["reportAccepted"] = s_accepted ? nlohmann::ordered_json(*s_accepted) : nullptr;
    state["net"] = net;
}

} // namespace game
