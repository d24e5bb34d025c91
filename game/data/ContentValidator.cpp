#include "game/data/ContentValidator.h"

#include <algorithm>
#include <map>
#include <optional>

#include <fmt/format.h>

#include "game/data/ItemMeta.h"
#include "game/data/JsonReader.h"
#include "game/data/Level.h"
#include "game/data/ResLoader.h"

namespace game {

namespace {

constexpr std::string_view kChestKeyId = "chestKeyS";
constexpr std::string_view kSmallChest = "smallChest";

std::vector<ItemMeta> CheckCatalogue(engine::Resources& resources, std::vector<std::string>& faults) {
    JsonReader reader(fmt::format("Catalogue {}", ResLoader::kCataloguePath));
    ItemsGroup group;
    if (!resources.Exists(ResLoader::kCataloguePath)) {
        reader.Fault("not found");
    } else if (const std::optional<std::string> text = resources.LoadText(ResLoader::kCataloguePath)) {
        if (const std::optional<Json> json = reader.Parse(*text)) {
            group = ItemsGroup::Read(*json, reader);
            // Indices of the file, not of the entries that could be read.
            const Json* items = json->is_object() && json->contains("items") ? &(*json)["items"] : nullptr;
            std::map<std::string, std::size_t, std::less<>> firstAt;
            for (std::size_t i = 0; items != nullptr && items->is_array() && i < items->size(); ++i) {
                const Json& item = (*items)[i];
                if (!item.is_object()) {
                    continue;
                }
                const std::string field = JsonReader::Index("items", i);
                if (item.contains("id") && item["id"].is_string()) {
                    const std::string id = item["id"].get<std::string>();
                    if (const auto [it, fresh] = firstAt.try_emplace(id, i); !fresh) {
                        reader.Fault(JsonReader::Field(field, "id"),
                                     fmt::format("'{}' is used twice (first at items[{}])", id, it->second));
                    }
                }
                if (item.contains("prefab") && item["prefab"].is_string()) {
                    const std::string prefab = item["prefab"].get<std::string>();
                    if (!resources.HasTemplate(prefab) && !resources.Exists(prefab)) {
                        reader.Fault(JsonReader::Field(field, "prefab"),
                                     fmt::format("'{}' is neither a registered template nor a file", prefab));
                    }
                }
            }
        }
    } else {
        reader.Fault("cannot be read");
    }
    faults.insert(faults.end(), reader.Faults().begin(), reader.Faults().end());
    return std::move(group.items);
}

void CheckContainers(const Level& level, std::vector<std::string>& faults) {
    bool hasChest = false;
    bool hasKey = false;
    const auto check = [&](const GoalMeta& meta, const std::string& field) {
        if (!meta.container) {
            hasKey = hasKey || meta.id == kChestKeyId;
            return;
        }
        const std::string& name = *meta.container;
        const std::string at = fmt::format("Level file {}: {}.container '{}'", level.source, field, name);
        if (!meta.IsContainer()) {
            faults.push_back(at + " names neither a small chest nor a mystery box");
        } else if (meta.ContainerId() == kSmallChest) {
            if (name != kSmallChest) {
                faults.push_back(at + " must be exactly 'smallChest' (no other chest is placed)");
            } else {
                hasChest = true;
            }
        }
        if (meta.id == kChestKeyId) {
            faults.push_back(
                fmt::format("Level file {}: {}.id '{}' is the chest's key and cannot lie in a container",
                            level.source, field, meta.id));
        }
    };
    for (std::size_t i = 0; i < level.board.size(); ++i) {
        check(*level.board[i], JsonReader::Index("board", i));
    }
    for (std::size_t g = 0; g < level.goals.size(); ++g) {
        for (std::size_t i = 0; i < level.goals[g].size(); ++i) {
            check(*level.goals[g][i], fmt::format("goals[{}][{}]", g, i));
        }
    }
    if (hasChest && !hasKey) {
        faults.push_back(
            fmt::format("Level file {}: has a small chest but no '{}' outside containers to open it",
                        level.source, kChestKeyId));
    }
}

// Level files past the first missing one can never be reached.
void CheckBeyondGap(const engine::Resources& resources, int count, std::vector<std::string>& faults) {
    for (int number : Level::FileNumbers(resources)) {
        if (number > count + 1) {
            faults.push_back(fmt::format("Level file {}: cannot be reached, because {} is missing",
                                         Level::FilePath(number), Level::FilePath(count + 1)));
        }
    }
}

} // namespace

bool ValidateContent(engine::Resources& resources, std::vector<std::string>& faults) {
    const std::size_t before = faults.size();
    ResLoader loader(resources, CheckCatalogue(resources, faults));

    int count = 0;
    while (resources.Exists(Level::FilePath(count + 1))) {
        ++count;
        const std::shared_ptr<Level> level = Level::FromFile(resources, Level::FilePath(count));
        level->stage = count;
        faults.insert(faults.end(), level->faults.begin(), level->faults.end());
        if (!level->faults.empty()) {
            continue; // a level that does not read is not worth resolving
        }
        CheckContainers(*level, faults);
        loader.FormatLevel(*level, faults);
    }
    if (count == 0) {
        faults.push_back(fmt::format("Level file {}: not found; the game has no level", Level::FilePath(1)));
    }
    CheckBeyondGap(resources, count, faults);
    return faults.size() == before;
}

} // namespace game
