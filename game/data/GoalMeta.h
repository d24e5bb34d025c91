#pragma once

#include <memory>
#include <optional>
#include <string>

#include "game/data/JsonReader.h"

namespace game {

// One entry of a level's board or of a goal group: which item, how many, and whether it waits
// inside a container. Shared by identity between the level's lists and its Container map.
struct GoalMeta {
    // One entry spawns at most this many items; more is a content fault, not a bigger pile.
    static constexpr int kMaxCount = 500;

    // Catalogue id, or a tag ("?", "!fruit") until the level is formatted.
    std::string id;
    int count = 1;
    // Unset: the items lie on the board.
    std::optional<std::string> container;
    // Occurrence number of this raw id in the level; written by Level::AllocateTag.
    int seqNo = 0;

    // The entry waits in a small chest or a mystery box instead of being spawned on the board.
    bool IsContainer() const;
    // "smallChest", "mysteryBox" or "".
    std::string ContainerId() const;

    // Reads one entry at field (e.g. "goals[1][0]"); nothing when it cannot be used. The seqNo of a
    // level file is ignored (it is always renumbered); a checkpoint's is kept.
    static std::shared_ptr<GoalMeta> Read(const Json& value, JsonReader& reader, const std::string& field,
                                          bool readSeqNo);
};

void to_json(Json& json, const GoalMeta& meta);

} // namespace game
