#pragma once

#include "app/AppOptions.h"

#include "engine/core/Clock.h"
#include "engine/core/Runtime.h"
#include "engine/platform/CurlHttpClient.h"
#include "engine/platform/LocalPurchaseService.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"

#include <filesystem>
#include <memory>

namespace game {
class GameContext;
}

namespace app {

// Everything one run of the game needs, in the order it must come up and go down:
// log, content, settings store, engine runtime with the game's scenes.
class GameHost {
  public:
    // A headless host runs on a manual clock that advances frame by frame.
    GameHost(const AppOptions& options, bool headless);
    ~GameHost();

    engine::Runtime& Runtime() { return *m_runtime; }
    engine::SettingsStore& Store() { return *m_store; }
    // The headless clock, which the drive protocol may move; null in a window.
    engine::ManualClock* ManualClock() { return m_runtime->Manual(); }
    engine::LocalPurchaseService& Purchases() { return *m_purchases; }
    const std::filesystem::path& DataDir() const { return m_dataDir; }
    // Opens the first scene: the one named on the command line, or the loading scene.
    bool Start(const std::string& scene);
    // A clean exit writes unflushed settings; a kill drops them.
    void Quit();
    [[noreturn]] void Kill();

  private:
    void StartNetwork(const AppOptions& options);

    std::filesystem::path m_dataDir;
    std::unique_ptr<engine::Resources> m_resources;
    std::unique_ptr<engine::SettingsStore> m_store;
    std::unique_ptr<engine::LocalPurchaseService> m_purchases;
    std::unique_ptr<engine::Runtime> m_runtime;
    std::unique_ptr<game::GameContext> m_game;
    std::unique_ptr<engine::CurlHttpClient> m_http;
};

// The player's data folder: --data-dir, or the platform's per-user folder.
std::filesystem::path ResolveDataDir(const AppOptions& options);
// The local store's folder: --store-dir; else, for a run on a --data-dir of its own, a folder
// inside it (so such a run is a device of its own); else a per-user folder beside the player's.
std::filesystem::path ResolveStoreDir(const AppOptions& options);

} // namespace app
