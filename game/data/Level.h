#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/GoalMeta.h"
#include "game/data/JsonReader.h"

namespace engine {
class Resources;
}

namespace game {

using GoalList = std::vector<std::shared_ptr<GoalMeta>>;

// Container name -> the entries inside it, in the order in which the names were first met. The
// board generator places and opens containers in that order, so it is kept; a removed name keeps
// the order of the others.
class ContainerMap {
  public:
    using value_type = std::pair<std::string, GoalList>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    GoalList* Find(std::string_view key);
    const GoalList* Find(std::string_view key) const;
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    // The list under key, appended as a new name when missing.
    GoalList& operator[](std::string_view key);
    bool Erase(std::string_view key);

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    void clear() { m_items.clear(); }

  private:
    std::vector<value_type> m_items;
};

// One stage: its timer, bonus stars, goal groups and extra board items.
class Level {
  public:
    static constexpr std::string_view kPathPattern = "Json/level/levels/easy/Level{0:D4}";
    // The level timer's range in seconds.
    static constexpr float kMinDuration = 1.0f;
    static constexpr float kMaxDuration = 3600.0f;
    // Items a level may spawn in all (board, goals and containers). The frame benchmark keeps a
    // settling pile of this size inside the frame budget on one core.
    static constexpr int kMaxItems = 500;

    // 1-based stage number; set by the player state store after loading.
    int stage = 0;
    // Seconds on the level timer at the start.
    float duration = 0;
    // Bonus stars.
    int quantity = 0;
    std::optional<std::string> unlock;
    // Difficulty badge; "hard" in any case shows the hard badge.
    std::string badge;
    // Goal groups, shown one after the other.
    std::vector<GoalList> goals;
    // Unneeded extra items.
    GoalList board;
    // Entries waiting inside containers; rebuilt by AllocateTag.
    ContainerMap Container;

    // Not part of the JSON form: the resource the level came from, for fault messages, and the
    // content faults that stop it from being played (empty for a playable level).
    std::string source;
    std::vector<std::string> faults;

    // The resource path of the level file of a 1-based stage: Level0001, Level0037, Level12345.
    static std::string FilePath(int stage);
    // The stage numbers of the level files present in the content folder, ascending.
    static std::vector<int> FileNumbers(const engine::Resources& resources);

    // Reads the level file at path. Never null: a missing or malformed file gives a level whose
    // faults say what is wrong with it (nothing is logged here).
    static std::shared_ptr<Level> FromFile(const engine::Resources& resources, std::string_view path);
    // Reads a level from JSON. A level file's "stage", "Container" and "seqNo" are ignored (they are
    // always rebuilt); a checkpoint's are kept. Null when the value is not an object.
    static std::shared_ptr<Level> Read(const Json& value, JsonReader& reader, const std::string& field,
                                       bool fromLevelFile);

    // Items the board and goal entries spawn, containers included.
    long long ItemCount() const;
    bool IsInGoal(std::string_view id) const;
    bool IsInBoard(std::string_view id) const;
    // Numbers every entry by its raw id (board first, then goals) and rebuilds Container.
    void AllocateTag();

    bool Playable() const { return faults.empty(); }
    // Records a fault once (a replay formats the level again).
    void AddFault(std::string fault);
    // The file name for messages: source, or the stage's level file.
    std::string SourceName() const;

  private:
    // Carried in the record; the game does not read them.
    int assist = 0;
    int ease = 0;
};

void to_json(Json& json, const Level& level);
// Throws std::invalid_argument naming the first fault when the JSON is not a usable level.
void from_json(const Json& json, Level& level);

} // namespace game
