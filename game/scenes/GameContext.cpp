#include "game/scenes/GameContext.h"

#include "engine/core/GameObject.h"
#include "engine/resources/ItemTemplate.h"
#include "game/board/ObjectItem.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/scenes/SaveNotice.h"
#include "engine/core/Log.h"
#include "game/store/PlyxADManager.h"
#include "game/store/PlyxIAPManager.h"
#include "game/store/ProductCatalogue.h"

namespace game {

GameContext::GameContext(engine::SettingsStore& store, engine::Resources& resources)
    : m_store(store), m_resources(resources) {
    engine::ItemTemplate::InstallSource(resources);
    RegisterBoardComponents(); // item templates may name the board's components
}

GameContext::~GameContext() {
    if (engine::GameObject* notice = m_saveNotice.Get()) {
        notice->SetActive(false); // no further frame may read the store through it
        engine::GameObject::Destroy(notice);
    }
    m_ads.reset();
    if (m_products)
        ProductCatalogue::SetInstance(nullptr);
    if (m_stage)
        StageManager::SetInstance(nullptr);
    if (m_loader)
        ResLoader::SetInstance(nullptr);
}

void GameContext::CreateServices() {
    if (m_stage)
        return;
    // The catalogue first: loading the current level formats it against the catalogue.
    m_loader = std::make_unique<ResLoader>(m_resources);
    ResLoader::SetInstance(m_loader.get());
    m_stage = std::make_unique<StageManager>(m_store, m_resources);
    StageManager::SetInstance(m_stage.get());
    m_ads = std::make_unique<PlyxADManager>(m_store);
    PlyxADManager::SetInstance(m_ads.get());
    std::vector<std::string> faults;
    m_products = std::make_unique<ProductCatalogue>(ProductCatalogue::Load(m_resources, faults));
    for (const std::string& fault : faults)
        engine::Log::Error("{}", fault);
    ProductCatalogue::SetInstance(m_products.get());
    // Made once the player's store is there: it grants at once what was charged but never granted.
    PlyxIAPManager::Instance();
    m_saveNotice = &SaveNotice::Create(m_store)->GetGameObject();
}

} // namespace game
