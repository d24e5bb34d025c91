#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/data/JsonReader.h"

namespace levelgen {

// Special items and containers the generator places, by catalogue id or container text.
inline const std::string kLightning = "lightning";
inline const std::string kClock = "extraTime";
inline const std::string kEnlarger = "enlarger";
inline const std::string kChestKey = "chestKeyS";
inline const std::string kSmallChest = "smallChest";
inline const std::string kMysteryBox = "mysteryBox";
inline const std::string kTutorialItem = "mouse";

// Stages that introduce a kind of item with its tutorial.
inline constexpr int kLightningStage = 16;
inline constexpr int kClockStage = 21;
inline constexpr int kEnlargerStage = 31;
inline constexpr int kChestStage = 91;
inline constexpr int kMysteryStage = 131;

// One entry of a level as it is being planned.
struct Entry {
    std::string id; // as written: a catalogue id or a tag
    int count = 1;
    std::string container;
    bool ordinary = true; // may be written as a tag
};

// A level as the generator plans it, before it becomes a level file.
struct LevelPlan {
    int stage = 0;
    int duration = 0;
    int quantity = 0;
    std::string badge;
    std::vector<std::vector<Entry>> goals;
    std::vector<Entry> board;

    // Entries in the order the game numbers them: board first, then each goal group.
    std::vector<Entry*> NumberingOrder();
    std::vector<const Entry*> NumberingOrder() const;
    // The level file's JSON.
    game::Json ToJson() const;
    // One line for --summary: items, cards, groups, time, stars and extras.
    std::string Summary(bool hard) const;
};

// Pool name of a level-file id, or nothing when the id is a plain catalogue id.
std::optional<std::string> PoolOf(const std::string& id);
// "Level0007.json".
std::string FileName(int stage);

} // namespace levelgen
