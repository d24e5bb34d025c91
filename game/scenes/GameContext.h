#pragma once

#include "engine/core/Object.h"

#include <memory>

namespace engine {
class GameObject;
class Resources;
class SettingsStore;
} // namespace engine

namespace game {

class PlyxADManager;
class ProductCatalogue;
class ResLoader;
class StageManager;

// Owns the long-lived services of one run of the game. The loading scene creates them
// (the player state store and the resource catalogue); they then serve every scene.
class GameContext {
  public:
    GameContext(engine::SettingsStore& store, engine::Resources& resources);
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // Makes the services once and installs them as the instances the game finds.
    void CreateServices();
    bool HasServices() const { return m_stage != nullptr; }
    engine::SettingsStore& Store() { return m_store; }
    engine::Resources& Content() { return m_resources; }

  private:
    engine::SettingsStore& m_store;
    engine::Resources& m_resources;
    std::unique_ptr<StageManager> m_stage;
    std::unique_ptr<ResLoader> m_loader;
    std::unique_ptr<PlyxADManager> m_ads;
    std::unique_ptr<ProductCatalogue> m_products;
    // The notice reads the store: it goes with the services.
    engine::Ref<engine::GameObject> m_saveNotice;
};

} // namespace game
