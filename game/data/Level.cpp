/*
 * Builds levels from JSON, checks them, numbers their entries and writes them out again. Two
 * routes share Level::Read: FromFile takes a level file and hands back a Level that carries its
 * own faults, while from_json takes a checkpoint and throws if there is a fault. Content errors
 * gather in the JsonReader, so one pass can report several. AllocateTag later derives the sequence
 * numbers and Container from the board and the goals, and Container then shares those entries
 * instead of copying them.
 */
#include "game/data/Level.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

#include "engine/core/NetFormat.h"
#include "engine/resources/Resources.h"

namespace game {

GoalList* ContainerMap::Find(std::string_view key) {
    // A linear search, since the vector is kept in insertion order and not by key. The pointer
    // handed out goes stale once a name is added or erased.
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [key](const value_type& item) { return item.first == key; });
    return it == m_items.end() ? nullptr : &it->second;
}

const GoalList* ContainerMap::Find(std::string_view key) const {
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [key](const value_type& item) { return item.first == key; });
    return it == m_items.end() ? nullptr : &it->second;
}

GoalList& ContainerMap::operator[](std::string_view key) {
    if (GoalList* found = Find(key)) {
        return *found;
    }
    // Growing the vector can move the stored lists, so a reference from an earlier call must not
    // be held across one that adds a name.
    return m_items.emplace_back(std::string(key), GoalList{}).second;
}

bool ContainerMap::Erase(std::string_view key) {
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [key](const value_type& item) { return item.first == key; });
    if (it == m_items.end()) {
        return false;
    }
    m_items.erase(it);
    return true;
}

std::string Level::FilePath(int stage) {
    return engine::Format(kPathPattern, stage);
}

std::vector<int> Level::FileNumbers(const engine::Resources& resources) {
    // Folder and prefix are cut from kPathPattern at its last slash and its brace, giving
    // "Json/level/levels/easy" and "Level", so this scan follows a change to the pattern.
    const std::string pattern(kPathPattern);
    const std::size_t slash = pattern.find_last_of('/');
    const std::string folder = pattern.substr(0, slash);
    const std::string prefix = pattern.substr(slash + 1, pattern.find('{') - slash - 1);
    std::vector<int> numbers;
    std::error_code ec;
    const std::filesystem::path dir = resources.FullPath(folder);
    if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
        return numbers;
    }
    for (const auto& file : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = file.path().stem().string();
        if (!name.starts_with(prefix) || file.path().extension() != ".json") {
            continue;
        }
        int number = 0;
        const char* last = name.data() + name.size();
        // The prefix test above keeps the start pointer inside name. "Level.json" leaves no
        // digits, which from_chars reports as an error; "Level12x" stops before last. "Level7"
        // does parse, but fails the comparison with "Level0007".
        const auto [end, error] = std::from_chars(name.data() + prefix.size(), last, number);
        // Only names the pattern makes: at least four digits, no sign.
        if (error == std::errc() && end == last && number > 0 && name == FilePath(number).substr(slash + 1)) {
            numbers.push_back(number);
        }
    }
    // Directory order is unspecified, and LookAlikeCheck::CheckAll runs a binary search on this
    // list.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

std::shared_ptr<Level> Level::FromFile(const engine::Resources& resources, std::string_view path) {
    JsonReader reader(fmt::format("Level file {}", path));
    std::shared_ptr<Level> level;
    if (!resources.Exists(path)) {
        // FullPath refuses a file that is there but leads outside the folder.
        const bool outside = resources.FullPath(path, ".json").empty();
        reader.Fault(outside ? std::string("leads outside the content folder; refused")
                             : fmt::format("not found (looked in {})", resources.ContentDir().string()));
    } else if (std::string problem;
               const std::optional<std::string> text = resources.LoadText(path, problem)) {
        if (const std::optional<Json> json = reader.Parse(*text)) {
            level = Read(*json, reader, "", true);
        }
    } else {
        reader.Fault(problem);
    }
    // Whatever failed above, callers get a blank level they can dereference, with the reasons in
    // faults.
    if (!level) {
        level = std::make_shared<Level>();
    }
    // Read leaves stage at 0 for a level file, so the caller has to set it, as
    // LookAlikeCheck::CheckAll does.
    level->source = std::string(path);
    level->faults = reader.Faults();
    return level;
}

namespace {

// An entry that GoalMeta::Read rejects is left out, so the result can be shorter than the array.
// Faults are therefore labelled with the index in the JSON, not the position in the list.
GoalList ReadEntries(const Json& value, JsonReader& reader, const std::string& field, bool readSeqNo) {
    GoalList entries;
    if (!reader.ExpectArray(value, field)) {
        return entries;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (auto meta = GoalMeta::Read(value[i], reader, JsonReader::Index(field, i), readSeqNo)) {
            entries.push_back(std::move(meta));
        }
    }
    return entries;
}

} // namespace

// Only a non-object gives null. A bad field is left to the reader's faults and takes a default, so
// the caller must look at the reader as well as the result.
std::shared_ptr<Level> Level::Read(const Json& value, JsonReader& reader, const std::string& field,
                                   bool fromLevelFile) {
    if (!reader.ExpectObject(value, field)) {
        return nullptr;
    }
    auto level = std::make_shared<Level>();
    const auto at = [&field](std::string_view key) { return JsonReader::Field(field, key); };
    const bool checkpoint = !fromLevelFile;

    if (checkpoint) {
        level->stage = reader.Int(value, "stage", at("stage"), false).value_or(0);
    }
    // A checkpoint writes every field; a level file must name the ones the game cannot do without.
    level->duration = reader.Float(value, "duration", at("duration"), fromLevelFile).value_or(0.0f);
    // A checkpoint's time left may be anything down to 0; a level file starts a real clock.
    if (fromLevelFile && value.contains("duration") && value["duration"].is_number() &&
        !(level->duration >= kMinDuration && level->duration <= kMaxDuration)) {
        // Only a number that is present gets here, so a missing or mistyped duration is not blamed
        // for its range too. Both ends are allowed: 1 and 3600 pass, 0.5 and 3601 do not.
        reader.Fault(at("duration"), fmt::format("must be within {}..{} seconds (is {})", kMinDuration,
                                                 kMaxDuration, value["duration"].dump()));
    }
    level->quantity = reader.Int(value, "quantity", at("quantity"), fromLevelFile).value_or(0);
    level->unlock = reader.String(value, "unlock", at("unlock"), false);
    level->badge = reader.String(value, "badge", at("badge"), fromLevelFile).value_or("");

    if (const Json* goals = reader.Member(value, "goals", at("goals"), fromLevelFile)) {
        if (reader.ExpectArray(*goals, at("goals"))) {
            for (std::size_t g = 0; g < goals->size(); ++g) {
                const std::string groupField = JsonReader::Index(at("goals"), g);
                GoalList group = ReadEntries((*goals)[g], reader, groupField, checkpoint);
                // Tests the JSON and not the group read from it, so a group whose entries were all
                // rejected is not called empty as well. The group is stored in either case, which
                // keeps goal indices in step with the JSON.
                if ((*goals)[g].is_array() && (*goals)[g].empty()) {
                    reader.Fault(groupField, "is an empty goal group");
                }
                level->goals.push_back(std::move(group));
            }
            if (goals->empty() && fromLevelFile) {
                reader.Fault(at("goals"), "holds no goal group");
            }
        }
    }
    if (const Json* board = reader.Member(value, "board", at("board"), fromLevelFile)) {
        level->board = ReadEntries(*board, reader, at("board"), checkpoint);
    }
    // The total is summed as long long so that huge counts in a file cannot overflow before the
    // comparison; 500 items pass, 501 do not.
    if (const long long total = level->ItemCount(); total > kMaxItems) {
        reader.Fault(field.empty() ? "items" : at("items"),
                     fmt::format("the level spawns {} items in all, more than {}", total, kMaxItems));
    }
    if (checkpoint) {
        if (const Json* containers = reader.Member(value, "Container", at("Container"), false);
            containers && reader.ExpectObject(*containers, at("Container"))) {
            for (const auto& [name, entries] : containers->items()) {
                // These entries are objects of their own, apart from those in board and goals.
                // Only AllocateTag makes Container share them.
                level->Container[name] =
                    ReadEntries(entries, reader, fmt::format("{}[\"{}\"]", at("Container"), name), true);
            }
        }
    }
    return level;
}

// Container is not added: AllocateTag fills it with entries that are already in board or goals,
// and they would count twice. Entries must not be null.
long long Level::ItemCount() const {
    long long total = 0;
    for (const auto& meta : board) {
        total += meta->count;
    }
    for (const GoalList& group : goals) {
        for (const auto& meta : group) {
            total += meta->count;
        }
    }
    return total;
}

bool Level::IsInGoal(std::string_view id) const {
    return std::any_of(goals.begin(), goals.end(), [id](const GoalList& group) {
        return std::any_of(group.begin(), group.end(), [id](const auto& meta) { return meta->id == id; });
    });
}

bool Level::IsInBoard(std::string_view id) const {
    return std::any_of(board.begin(), board.end(), [id](const auto& meta) { return meta->id == id; });
}

// Clearing Container first lets this run again on the same level without doubling its lists.
// Entries must not be null.
void Level::AllocateTag() {
    Container.clear();
    std::map<std::string, int, std::less<>> seen;
    // The first entry with an id gets 0 and each later one the next number, across the board and
    // all goal groups. A board of a, b and goals of a then a, b give a0, b0, a1, a2, b1.
    const auto number = [&seen](GoalMeta& meta) {
        const auto [it, fresh] = seen.try_emplace(meta.id, 0);
        if (!fresh) {
            ++it->second;
        }
        meta.seqNo = it->second;
    };
    for (const auto& meta : board) {
        if (meta->container) {
            // The list holds the same object as the board, so the number given just below shows up
            // here too.
            Container[*meta->container].push_back(meta);
        }
        number(*meta);
    }
    for (const GoalList& group : goals) {
        for (const auto& meta : group) {
            number(*meta);
            if (meta->container) {
                Container[*meta->container].push_back(meta);
            }
        }
    }
}

void Level::AddFault(std::string fault) {
    // Faults are compared by their whole text, so two that differ in one figure are both kept.
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) {
        faults.push_back(std::move(fault));
    }
}

std::string Level::SourceName() const {
    return source.empty() ? FilePath(stage) : source;
}

namespace {

Json EntriesJson(const GoalList& entries) {
    Json array = Json::array();
    for (const auto& meta : entries) {
        // A null entry is written as null to hold its place in the array.
        array.push_back(meta ? Json(*meta) : Json(nullptr));
    }
    return array;
}

} // namespace

// Writes each key even when its value is empty or unset, so a missing unlock becomes null. The
// source and faults stay out, and a level read back starts with both empty.
void to_json(Json& json, const Level& level) {
    json = Json::object();
    json["stage"] = level.stage;
    json["duration"] = FloatJson(level.duration);
    json["quantity"] = level.quantity;
    json["unlock"] = level.unlock ? Json(*level.unlock) : Json(nullptr);
    json["badge"] = level.badge;
    Json goals = Json::array();
    for (const GoalList& group : level.goals) {
        goals.push_back(EntriesJson(group));
    }
    json["goals"] = std::move(goals);
    json["board"] = EntriesJson(level.board);
    Json containers = Json::object();
    for (const auto& [name, entries] : level.Container) {
        containers[name] = EntriesJson(entries);
    }
    json["Container"] = std::move(containers);
}

void from_json(const Json& json, Level& level) {
    JsonReader reader("Level");
    std::shared_ptr<Level> read = Level::Read(json, reader, "", false);
    // Checked before the assignment, so a failed read leaves the target level as it was.
    if (!read || !reader.Ok()) {
        throw std::invalid_argument(reader.Faults().empty() ? "not a level" : reader.Faults().front());
    }
    level = std::move(*read);
}

} // namespace game
