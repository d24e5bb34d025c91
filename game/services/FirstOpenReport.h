#pragma once

#include "game/services/NetworkUtils.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace engine {
class HttpClient;
class SettingsStore;
} // namespace engine

namespace game {

// The maker's service layer at start-up: works out the network state and sends the first-open
// report once per installation. The sent flag is stored and flushed before the request goes out,
// so a kill never leads to a second report.
class FirstOpenReport {
  public:
    static constexpr const char* kSentKey = "firstOpenSent";
    static constexpr const char* kAdIdKey = "adid";

    static void Start(engine::SettingsStore& store, engine::HttpClient* client,
                      const NetworkSettings& settings);
    static void Stop();
    // The drive protocol's "net" member.
    static void Describe(nlohmann::ordered_json& state);
    // This installation's advertising id, made once and kept in the store.
    static std::string AdvertisingId(engine::SettingsStore& store);

  private:
    static inline engine::SettingsStore* s_store = nullptr;
    static inline std::optional<bool> s_accepted;
};

} // namespace game
