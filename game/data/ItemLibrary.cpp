/*
 * Keeps a map from item id to template beside the Items list. Awake fills it through Create,
 * AddItem extends both, and lookups read only the map, so a template put straight into Items after
 * Create is not found.
 */
#include "game/data/ItemLibrary.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

void ItemLibrary::Awake() {
    const double started = engine::Time::RealtimeSinceStartup();
    Create();
    engine::Log::Info("start:{}", engine::Time::RealtimeSinceStartup() - started);
}

void ItemLibrary::Create() {
    if (m_isCreated) {
        return;
    }
    // Clear does not reset this flag, so after a Clear only AddItem fills the map again.
    m_isCreated = true;
    if (!m_itemsMaps) {
        m_itemsMaps.emplace();
    }
    for (const auto& item : Items) {
        if (item) {
            // Empty references are skipped. When two templates share an id the later one wins
            // here, whereas AddItem keeps the first.
            m_itemsMaps->insert_or_assign(IdOfItem(*item), item);
        }
    }
}

bool ItemLibrary::AddItem(engine::GameObject* item) {
    if (item == nullptr) {
        return false;
    }
    if (!m_itemsMaps) {
        m_itemsMaps.emplace();
    }
    const std::string id = IdOfItem(*item);
    if (m_itemsMaps->contains(id)) {
        engine::Log::ErrorText(id + " key duplicate!");
        return false;
    }
    Items.emplace_back(item);
    m_itemsMaps->emplace(id, item);
    return true;
}

engine::GameObject* ItemLibrary::GetItemById(std::string_view id) {
    if (!m_itemsMaps) {
        m_itemsMaps.emplace();
    }
    // The map is keyed by std::string, so the view is copied for the lookup.
    const auto it = m_itemsMaps->find(std::string(id));
    return it == m_itemsMaps->end() ? nullptr : it->second.Get();
}

bool ItemLibrary::IsInLibrary(std::string_view key) const {
    return m_itemsMaps && m_itemsMaps->contains(std::string(key));
}

void ItemLibrary::Clear() {
    Items.clear();
    if (m_itemsMaps) {
        m_itemsMaps->clear();
    }
}

std::string ItemLibrary::IdOfItem(const engine::GameObject& item) const {
    return IdOf ? IdOf(item) : item.Name();
}

} // namespace game
