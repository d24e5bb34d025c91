#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/data/JsonReader.h"

namespace game {

// One catalogue entry.
struct ItemMeta {
    std::string id;
    // Resource path of the item's template.
    std::string prefab;
    // Resource path of the goal-card picture.
    std::string portrait;
    // "normal", "key", or a special kind ("clock", ...). Unset counts as special.
    std::optional<std::string> type;
    // Tag pools the item belongs to. Unset and empty differ: only an item without a list can be "?".
    std::optional<std::vector<std::string>> tags;
};

// The catalogue file's root: the items in catalogue order.
struct ItemsGroup {
    std::vector<ItemMeta> items;

    // Reads the catalogue; entries without a usable id are left out, every fault is in the reader.
    static ItemsGroup Read(const Json& value, JsonReader& reader);
};

void to_json(Json& json, const ItemMeta& item);
void to_json(Json& json, const ItemsGroup& group);

} // namespace game
