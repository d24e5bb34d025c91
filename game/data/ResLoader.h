#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/resources/Resources.h"
#include "game/data/ItemMeta.h"
#include "game/data/Level.h"

namespace game {

// A template found in the resource registry. The object pool names instances after the last
// segment of path.
struct LoadedTemplate {
    std::string path;
    const engine::TemplateFactory* factory = nullptr;

    explicit operator bool() const { return factory != nullptr; }
};

// The item catalogue: item kinds, tag pools, and the templates and pictures of items. Read once.
class ResLoader {
  public:
    static constexpr std::string_view kCataloguePath = "Json/level/Items";
    static constexpr std::string_view kContainerPrefabPath = "Items/Special/Prefabs/";

    // Reads the catalogue file; its faults are logged and a missing file leaves the catalogue
    // empty (then no level can be played, and each says so).
    explicit ResLoader(engine::Resources& resources);
    // A catalogue given directly (content checks, tests).
    ResLoader(engine::Resources& resources, std::vector<ItemMeta> items);
    ResLoader(const ResLoader&) = delete;
    ResLoader& operator=(const ResLoader&) = delete;

    // The one the game uses: the instance set last, or one over engine::Resources::Instance()
    // made on first use. Not owned.
    static ResLoader& Instance();
    static void SetInstance(ResLoader* loader);

    // The catalogue in file order.
    const std::vector<ItemMeta>& Items() const { return m_items; }
    // By id; of entries sharing an id, the later one.
    const std::unordered_map<std::string, const ItemMeta*>& ItemsMaps() const { return m_itemsMaps; }
    // Pool name -> items in catalogue order.
    const std::unordered_map<std::string, std::vector<const ItemMeta*>>& TagsMaps() const {
        return m_tagsMaps;
    }
    // False when the catalogue file was missing or unreadable.
    bool CatalogueLoaded() const { return m_loaded; }

    const ItemMeta* Find(std::string_view id) const;
    // The catalogue type of id; "" when the id is unknown or its entry has no type.
    std::string GetResType(std::string_view id) const;
    // Clocks, lightning bolts, enlargers, mystery boxes and typeless entries; not keys, ordinary
    // items or unknown ids.
    bool IsSpecialItem(std::string_view id) const;

    // Numbers the level and resolves its tags in place. A board entry that names no catalogue item
    // is logged and left out; such a goal entry is logged and makes the level unplayable.
    Level& FormatLevel(Level& level) const;
    // The same, with every fault appended to faults instead of logged.
    void FormatLevel(Level& level, std::vector<std::string>& faults) const;
    // Resolves a copy of the level as a level start would (ids, tag pools) and makes sure every
    // item's template can be made; the level itself is not changed. Appends every fault; false when
    // the level cannot be played (a board item that fails is only left out).
    bool CheckLevel(const Level& level, std::vector<std::string>& faults) const;
    // Why the item's template cannot be made; nothing when it can.
    std::optional<std::string> TemplateProblem(std::string_view id) const;
    // A level-file id as a catalogue id: plain ids unchanged, tags the item at tagCur of the pool.
    // A tag that cannot be resolved is logged and returned unchanged.
    std::string GetIdByTag(std::string_view tag, int tagCur) const;
    // As GetIdByTag; nothing when the pool is missing or too short, with the reason in problem.
    std::optional<std::string> ResolveTag(std::string_view tag, int tagCur,
                                          std::string* problem = nullptr) const;

    // The picture path of the item's goal card; "" (logged) for an unknown id.
    std::string LoadPortrait(std::string_view id) const;
    // The item's template; empty (logged) for an unknown id or an unregistered template.
    LoadedTemplate LoadPrefabs(std::string_view id) const;
    // "Items/Special/Prefabs/" + id: "smallChest", "mysteryBoxElement".
    LoadedTemplate LoadContainerPrefab(std::string_view id) const;
    // Looks up the template of each entry's first pool item, all at once, to warm the cache.
    void PreLoad(const GoalList& metas) const;
    // The same, one entry per frame; run it on a component with StartCoroutine.
    engine::Routine AsyncPreLoad(GoalList metas) const;

  private:
    void BuildMaps();
    void BuildTagMap();
    LoadedTemplate FindTemplate(const std::string& path, std::string_view what) const;

    engine::Resources& m_resources;
    std::vector<ItemMeta> m_items;
    std::unordered_map<std::string, const ItemMeta*> m_itemsMaps;
    std::unordered_map<std::string, std::vector<const ItemMeta*>> m_tagsMaps;
    bool m_loaded = false;
};

} // namespace game
