/*
 * Brings up the services one run needs, ties them to the game's singletons and takes them down
 * again. The constructor works from the bottom up: folders and log, resources, settings,
 * purchases, then the runtime with its scenes and last the network. Several singletons get raw
 * pointers to objects the host owns, so the destructor withdraws these before it frees the
 * objects. Start, called on a finished host, loads the first scene; Quit saves the settings and
 * closes the log, while Kill ends the process on the spot.
 */
#include "app/GameHost.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/scenes/GameContext.h"
#include "game/scenes/Scenes.h"
#include "game/services/ABTestUtils.h"
#include "game/services/FirstOpenReport.h"
#include "game/services/StatisticsController.h"
#include "game/services/StoreReview.h"
#include "game/store/PlyxIAPManager.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

namespace app {

std::filesystem::path ResolveDataDir(const AppOptions& options) {
    if (!options.dataDir.empty())
        return options.dataDir;
    // SDL allocates this string and the caller must free it, so it is copied into a path before
    // SDL_free. Null means SDL found no usable folder, and the working directory is used instead.
    if (char* pref = SDL_GetPrefPath("HeapHunt", "HeapHunt")) {
        std::filesystem::path path = pref;
        SDL_free(pref);
        return path;
    }
    return std::filesystem::current_path() / "heaphunt-data";
}

// An explicit store folder wins over the data folder, so two runs with separate data can share one
// store. With only a data folder of /tmp/a, the result is /tmp/a/store.
std::filesystem::path ResolveStoreDir(const AppOptions& options) {
    if (!options.storeDir.empty())
        return options.storeDir;
    if (!options.dataDir.empty())
        return std::filesystem::path(options.dataDir) / "store";
    if (char* pref = SDL_GetPrefPath("HeapHunt", "LocalStore")) {
        std::filesystem::path path = pref;
        SDL_free(pref);
        return path;
    }
    return std::filesystem::current_path() / "heaphunt-store";
}

GameHost::GameHost(const AppOptions& options, bool headless) : m_dataDir(ResolveDataDir(options)) {
    engine::Log::Init(m_dataDir);
    if (options.seed)
        engine::Random::Seed(*options.seed);
    m_resources = std::make_unique<engine::Resources>(engine::Resources::FindContentDir(options.contentDir));
    engine::Resources::SetInstance(m_resources.get());
    m_store = engine::SettingsStore::Open(m_dataDir / "settings.db");
    game::StatisticsController::Instance().Open(m_dataDir);
    m_purchases = std::make_unique<engine::LocalPurchaseService>(ResolveStoreDir(options) / "store.db",
                                                                 options.storeAccount);
    // The hook captures this, which holds because the host owns the service and frees it in its
    // own destructor.
    m_purchases->KillHook([this] { Kill(); });
    game::PlyxIAPManager::Service(m_purchases.get());
    // The lambda holds a raw pointer to the store, so the destructor swaps in an empty source
    // before m_store goes.
    game::ABTestUtils::StoreSource([store = m_store.get()] { return store; });
    std::unique_ptr<engine::IClock> clock;
    if (headless) {
        // Headless time starts at the real local time and then moves only with the frames.
        clock = std::make_unique<engine::ManualClock>(engine::SystemClock().LocalTicks());
    } else {
        clock = std::make_unique<engine::SystemClock>();
    }
    m_runtime = std::make_unique<engine::Runtime>(std::move(clock));
    // The scenes take the store and the resources by reference, so both have to exist by now and
    // stay alive as long as m_game.
    m_game = game::RegisterScenes(*m_runtime, *m_store, *m_resources);
    StartNetwork(options);
}

void GameHost::StartNetwork(const AppOptions& options) {
    // Stored settings are the base, and each option replaces its own field only when it was given.
    game::NetworkSettings settings = game::NetworkSettings::FromStore(*m_store);
    if (options.reportHost)
        settings.reportHost = *options.reportHost;
    if (options.netProbe)
        settings.probeUrl = *options.netProbe;
    if (options.netCaFile)
        settings.http.caFile = *options.netCaFile;
    m_http = std::make_unique<engine::CurlHttpClient>();
    game::FirstOpenReport::Start(*m_store, m_http.get(), settings);
    game::StoreReview::Instance().Attach(m_store.get());
}

// Left to themselves the members would go in reverse order of declaration, m_game before
// m_runtime; the explicit resets free the runtime first.
GameHost::~GameHost() {
    // Transfers in flight stop before the queue they answer through goes.
    game::FirstOpenReport::Stop();
    game::StoreReview::Instance().Attach(nullptr);
    m_http.reset();
    m_runtime.reset();
    m_game.reset();
    game::PlyxIAPManager::Service(nullptr);
    m_purchases.reset();
    game::ABTestUtils::StoreSource({});
    game::StatisticsController::Instance().Close();
    m_store.reset();
    engine::Resources::SetInstance(nullptr);
}

// An empty name selects the game's default first scene; an unknown one is logged and gives false
// before anything is loaded.
bool GameHost::Start(const std::string& scene) {
    const std::string first = scene.empty() ? game::FirstScene() : scene;
    if (!m_runtime->HasScene(first)) {
        engine::Log::Error("No scene named '{}'", first);
        return false;
    }
    return m_runtime->LoadScene(first);
}

// A failed flush is logged but not returned, so the caller's exit code does not show it. The log
// closes last because both outcomes write to it.
void GameHost::Quit() {
    if (m_store->Flush())
        engine::Log::Info("Quit: settings flushed");
    else
        engine::Log::Error("Quit: settings not saved ({})", m_store->LastError());
    engine::Log::Shutdown();
}

void GameHost::Kill() {
    // What a crash or a task kill does: nothing unflushed survives.
    std::raise(SIGKILL);
    // SIGKILL cannot be caught, so no destructor or exit handler runs. raise is not declared as
    // never returning, and abort keeps the promise of [[noreturn]].
    std::abort();
}

} // namespace app
