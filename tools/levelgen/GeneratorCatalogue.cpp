/*
 * Picks out the ordinary items of the game's catalogue for the generator. The constructor gathers
 * their ids once; pool and missing-item queries go back to the loader on each call, so the loader
 * must outlive this object.
 */
#include "tools/levelgen/GeneratorCatalogue.h"

#include <algorithm>

#include "tools/levelgen/LevelPlan.h"

namespace levelgen {

GeneratorCatalogue::GeneratorCatalogue(const game::ResLoader& loader) : m_loader(loader) {
    for (const game::ItemMeta& item : loader.Items()) {
        // Two entries with one id get the same answer here, so the id keeps its first position or
        // is left out altogether.
        if (IsOrdinary(item.id) &&
            std::find(m_ordinary.begin(), m_ordinary.end(), item.id) == m_ordinary.end()) {
            m_ordinary.push_back(item.id);
        }
    }
}

bool GeneratorCatalogue::IsOrdinary(const std::string& id) const {
    // By the entry the game looks up (the later of two with one id); no type means special.
    const game::ItemMeta* item = m_loader.Find(id);
    return item != nullptr && item->type && (item->type->empty() || *item->type == "normal");
}

std::vector<std::string> GeneratorCatalogue::Pool(const std::string& name) const {
    std::vector<std::string> ids;
    const auto it = m_loader.TagsMaps().find(name);
    if (it != m_loader.TagsMaps().end()) {
        for (const game::ItemMeta* item : it->second) {
            ids.push_back(item->id);
        }
    }
    return ids;
}

std::vector<std::string> GeneratorCatalogue::Missing() const {
    std::vector<std::string> missing;
    // The box is looked up by its bare name, without the number that levels append.
    for (const std::string& id : {kLightning, kClock, kEnlarger, kChestKey, kMysteryBox, kTutorialItem}) {
        if (m_loader.Find(id) == nullptr) {
            missing.push_back(id);
        }
    }
    return missing;
}

} // namespace levelgen
