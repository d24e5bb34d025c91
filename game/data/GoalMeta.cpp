/*
 * Reads board and goal entries from JSON, writes them back and tells which container an entry
 * names. Read returns nothing when the id, count or container is unusable, with the reason left in
 * the reader. What to_json writes, Read takes back in full when readSeqNo is true.
 */
#include "game/data/GoalMeta.h"

#include <fmt/format.h>

namespace game {

namespace {
constexpr std::string_view kSmallChest = "smallChest";
constexpr std::string_view kMysteryBox = "mysteryBox";
} // namespace

// Looks for the name anywhere in the text, so "smallChest_2" counts too. Must accept the same
// texts as ContainerId; any other container text gives false.
bool GoalMeta::IsContainer() const {
    return container && (container->find(kSmallChest) != std::string::npos ||
                         container->find(kMysteryBox) != std::string::npos);
}

std::string GoalMeta::ContainerId() const {
    if (!container) {
        return {};
    }
    // The small chest is tried first and wins if the text holds both names.
    if (container->find(kSmallChest) != std::string::npos) {
        return std::string(kSmallChest);
    }
    if (container->find(kMysteryBox) != std::string::npos) {
        return std::string(kMysteryBox);
    }
    return {};
}

std::shared_ptr<GoalMeta> GoalMeta::Read(const Json& value, JsonReader& reader, const std::string& field,
                                         bool readSeqNo) {
    if (!reader.ExpectObject(value, field)) {
        return nullptr;
    }
    auto meta = std::make_shared<GoalMeta>();
    const std::string idField = JsonReader::Field(field, "id");
    const std::optional<std::string> id = reader.String(value, "id", idField, true);
    if (!id) {
        return nullptr;
    }
    if (id->empty()) {
        reader.Fault(idField, "is empty");
        return nullptr;
    }
    meta->id = *id;

    const std::string countField = JsonReader::Field(field, "count");
    // Int returns nothing for an absent member as well as for a bad one. Testing for presence
    // first lets an absent or null count keep the default 1, while a bad one rejects the entry.
    if (value.contains("count") && !value["count"].is_null()) {
        const std::optional<int> count = reader.Int(value, "count", countField, false);
        if (!count) {
            return nullptr;
        }
        // With kMaxCount 500, both 0 and 501 are refused rather than clamped.
        if (*count < 1 || *count > kMaxCount) {
            reader.Fault(countField, fmt::format("must be within 1..{} (is {})", kMaxCount, *count));
            return nullptr;
        }
        meta->count = *count;
    }

    if (value.contains("container") && !value["container"].is_null()) {
        const std::optional<std::string> container =
            reader.String(value, "container", JsonReader::Field(field, "container"), false);
        if (!container) {
            return nullptr;
        }
        meta->container = *container;
    }

    if (readSeqNo) {
        // A seqNo of the wrong type is reported but does not cost the entry; it becomes 0.
        meta->seqNo = reader.Int(value, "seqNo", JsonReader::Field(field, "seqNo"), false).value_or(0);
    }
    return meta;
}

void to_json(Json& json, const GoalMeta& meta) {
    json = Json::object();
    json["id"] = meta.id;
    json["count"] = meta.count;
    json["container"] = meta.container ? Json(*meta.container) : Json(nullptr);
    json["seqNo"] = meta.seqNo;
}

} // namespace game
