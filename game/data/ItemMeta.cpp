/*
 * Reads the item catalogue from JSON and writes it back. ItemsGroup::Read passes each array
 * element to ReadItem, which drops an element only when it is no object or has no usable id; other
 * faults are noted in the reader and the item stays. A caller must therefore check the reader, not
 * just the number of items.
 */
#include "game/data/ItemMeta.h"

#include <fmt/format.h>

namespace game {

namespace {

std::optional<ItemMeta> ReadItem(const Json& value, JsonReader& reader, const std::string& field) {
    if (!reader.ExpectObject(value, field)) {
        return std::nullopt;
    }
    ItemMeta item;
    const std::string idField = JsonReader::Field(field, "id");
    const std::optional<std::string> id = reader.String(value, "id", idField, true);
    if (!id) {
        return std::nullopt;
    }
    if (id->empty()) {
        reader.Fault(idField, "is empty");
        return std::nullopt;
    }
    // Level files read such texts as tags, so the item could never be named directly.
    if (id->find_first_of("?!") != std::string::npos) {
        // Reported only: the item is still read, so its other faults show up in the same pass.
        reader.Fault(idField, fmt::format("'{}' contains '?' or '!', which mark tags in level files", *id));
    }
    item.id = *id;
    // A missing path is a fault, yet the item is kept with an empty one.
    item.prefab = reader.String(value, "prefab", JsonReader::Field(field, "prefab"), true).value_or("");
    item.portrait = reader.String(value, "portrait", JsonReader::Field(field, "portrait"), true).value_or("");
    item.type = reader.String(value, "type", JsonReader::Field(field, "type"), false);

    const std::string tagsField = JsonReader::Field(field, "tags");
    if (const Json* tags = reader.Member(value, "tags", tagsField, false);
        tags && reader.ExpectArray(*tags, tagsField)) {
        // Set before the loop, so "tags": [] gives an empty list, while an absent, null or
        // non-array member leaves tags unset.
        item.tags.emplace();
        for (std::size_t i = 0; i < tags->size(); ++i) {
            if ((*tags)[i].is_string()) {
                item.tags->push_back((*tags)[i].get<std::string>());
            } else {
                // A bad tag is left out and the others are kept; the fault names its place, such
                // as items[3].tags[1].
                reader.Fault(JsonReader::Index(tagsField, i),
                             fmt::format("must be a string (is {})", (*tags)[i].type_name()));
            }
        }
    }
    return item;
}

} // namespace

ItemsGroup ItemsGroup::Read(const Json& value, JsonReader& reader) {
    ItemsGroup group;
    if (!reader.ExpectObject(value, "")) {
        return group;
    }
    const Json* items = reader.Member(value, "items", "items", true);
    if (items == nullptr || !reader.ExpectArray(*items, "items")) {
        return group;
    }
    for (std::size_t i = 0; i < items->size(); ++i) {
        // The index is the position in the file, so faults point to the right entry even after
        // earlier ones were dropped.
        if (std::optional<ItemMeta> item = ReadItem((*items)[i], reader, JsonReader::Index("items", i))) {
            group.items.push_back(std::move(*item));
        }
    }
    return group;
}

void to_json(Json& json, const ItemMeta& item) {
    json = Json::object();
    json["id"] = item.id;
    json["prefab"] = item.prefab;
    json["portrait"] = item.portrait;
    json["type"] = item.type ? Json(*item.type) : Json(nullptr);
    // Writes null for unset and [] for empty, which ReadItem tells apart again.
    json["tags"] = item.tags ? Json(*item.tags) : Json(nullptr);
}

void to_json(Json& json, const ItemsGroup& group) {
    json = Json::object();
    // Starts as an array so that an empty group writes [] and not null, which Read would report as
    // missing.
    Json items = Json::array();
    for (const ItemMeta& item : group.items) {
        items.push_back(item);
    }
    json["items"] = std::move(items);
}

} // namespace game
