/*
 * Forwards advert requests to an ad network and brings its answers back to the game's main thread.
 * Advert removal is a flag in the settings store, read afresh at each check, so RemoveAds takes
 * effect on the next call without any state to refresh. Only banners and interstitials ask that
 * flag; rewarded adverts and cross promotion go straight to the network.
 */
#include "game/store/PlyxADManager.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/LocalAdNetwork.h"
#include "engine/storage/SettingsStore.h"

#include <utility>

namespace game {

namespace {

PlyxADManager* g_instance = nullptr;

} // namespace

PlyxADManager::PlyxADManager(engine::SettingsStore& store, std::unique_ptr<engine::IAdNetwork> network)
    : m_store(store), m_network(network ? std::move(network) : std::make_unique<engine::LocalAdNetwork>()) {
    // Added in the body, when all members are built, so an event raised straight away finds them
    // ready.
    m_networkListener = m_network->OnRewardReady().AddListener([this] { RaiseRewardReady(); });
    if (AdRemoved())
        m_network->HideBanner();
}

// The network's listener captures this, so it is removed before the members go. The global pointer
// is cleared only if it still names this manager, which leaves a successor installed meanwhile in
// place.
PlyxADManager::~PlyxADManager() {
    m_network->OnRewardReady().RemoveListener(m_networkListener);
    if (g_instance == this)
        g_instance = nullptr;
}

PlyxADManager& PlyxADManager::Instance() {
    if (g_instance)
        return *g_instance;
    engine::Log::Warn("PlyxADManager used before start-up installed it; adverts run on a memory-only store");
    // Declared before the manager that refers to it: statics are destroyed in reverse order, so
    // the store outlives the manager.
    static std::unique_ptr<engine::SettingsStore> fallbackStore = engine::SettingsStore::InMemory();
    static PlyxADManager fallback(*fallbackStore);
    g_instance = &fallback;
    return fallback;
}

void PlyxADManager::SetInstance(PlyxADManager* manager) {
    g_instance = manager;
}

bool PlyxADManager::HasInstance() {
    return g_instance != nullptr;
}

bool PlyxADManager::IsRewardReady(const std::string& position, const std::string& /*gameType*/) const {
    return m_network->IsRewardReady(position);
}

void PlyxADManager::ShowReward(const std::string& position, std::function<void(bool)> callback,
                               const std::string& /*gameType*/) {
    // Whatever thread the network answers on, the game hears it on the main thread, exactly once.
    auto once = std::make_shared<std::function<void(bool)>>(std::move(callback));
    // Copies of this lambda share one handler through the shared pointer. The first answer moves
    // it out and leaves it empty, so a repeated answer returns early, as does any answer when the
    // caller passed no callback.
    m_network->ShowReward(position, [once](bool watched) {
        if (!*once)
            return;
        engine::Dispatcher::Post([handler = std::exchange(*once, {}), watched] {
            if (handler)
                handler(watched);
        });
    });
}

void PlyxADManager::RaiseRewardReady() {
    if (engine::Runtime::HasCurrent() && engine::Runtime::IsMainThread()) {
        m_onRewardReady.Invoke(*this, AdEventArgs{});
        return;
    }
    // The manager may be destroyed before the queue gets to this. m_alive dies with it, so the
    // expired weak pointer keeps the event from touching a dead object.
    engine::Dispatcher::Post([this, alive = std::weak_ptr<int>(m_alive)] {
        if (!alive.expired())
            m_onRewardReady.Invoke(*this, AdEventArgs{});
    });
}

bool PlyxADManager::IsInterReady(const std::string& position, const std::string& /*gameType*/) const {
    return !AdRemoved() && m_network->IsInterReady(position);
}

void PlyxADManager::ShowInter(const std::string& position, const std::string& /*gameType*/) {
    if (AdRemoved())
        return;
    m_network->ShowInter(position);
}

void PlyxADManager::ShowBanner() {
    if (AdRemoved())
        return;
    m_network->ShowBanner();
}

// The flag is set first, so new banners are refused from here on; hiding then deals with one
// already on screen.
void PlyxADManager::RemoveAds() {
    m_store.SetInt(AdRemovedKey, 1);
    m_store.Flush();
    m_network->HideBanner();
    engine::Log::Info("Adverts removed: no more banners or interstitials");
}

// A key that was never written reads as 0, so adverts are on by default.
bool PlyxADManager::AdRemoved() const {
    return m_store.GetInt(AdRemovedKey, 0) != 0;
}

bool PlyxADManager::IsCrossPromoReady(const std::string& position, const std::string& /*gameType*/) const {
    return m_network->IsCrossPromoReady(position);
}

void PlyxADManager::ShowCrossPromo(engine::RectTransform* contrianer, const std::string& position,
                                   const std::string& /*gameType*/) {
    m_network->ShowCrossPromo(contrianer, position);
}

void PlyxADManager::HideCrossPromo() {
    m_network->HideCrossPromo();
}

} // namespace game
