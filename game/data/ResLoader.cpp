/*
 * Turns the ids and tags of level files into catalogue items and their templates. The constructor
 * fills m_items, then indexes it by id and by tag pool. A level entry passes through ResolveTag()
 * to a plain id, through Find() to its catalogue entry, and from the prefab path there to the
 * resource registry. FormatLevel() rewrites a level in place, while CheckLevel() does so on a copy
 * and also tests the templates. Both maps point into m_items, so that vector must not change once
 * they are built.
 */
#include "game/data/ResLoader.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace game {

namespace {

ResLoader* s_instance = nullptr;

constexpr std::string_view kAnyTag = "?";

// Faults from finding, loading and parsing the file all gather in reader and are logged together
// at the end. An empty list is returned when nothing could be read.
std::vector<ItemMeta> ReadCatalogue(engine::Resources& resources, bool& loaded) {
    JsonReader reader(fmt::format("Catalogue {}", ResLoader::kCataloguePath));
    ItemsGroup group;
    loaded = false;
    if (!resources.Exists(ResLoader::kCataloguePath)) {
        reader.Fault(
            fmt::format("not found (looked in {}); no level can be played", resources.ContentDir().string()));
    } else if (std::string problem; const std::optional<std::string> text =
                                        resources.LoadText(ResLoader::kCataloguePath, problem)) {
        if (const std::optional<Json> json = reader.Parse(*text)) {
            group = ItemsGroup::Read(*json, reader);
            // Set for a parsed object even if Read() reported faults in it; a top level of another
            // kind counts as not loaded.
            loaded = json->is_object();
        }
    } else {
        reader.Fault(problem);
    }
    for (const std::string& fault : reader.Faults()) {
        engine::Log::ErrorText(fault);
    }
    // A member of a local is not moved implicitly on return, so without std::move the whole list
    // would be copied.
    return std::move(group.items);
}

} // namespace

ResLoader::ResLoader(engine::Resources& resources) : m_resources(resources) {
    m_items = ReadCatalogue(resources, m_loaded);
    BuildMaps();
}

ResLoader::ResLoader(engine::Resources& resources, std::vector<ItemMeta> items)
    : m_resources(resources), m_items(std::move(items)), m_loaded(true) {
    BuildMaps();
}

// The static is built once. After SetInstance(nullptr) the next call returns to that same object
// and does not read the catalogue again.
ResLoader& ResLoader::Instance() {
    if (s_instance == nullptr) {
        static ResLoader standard(engine::Resources::Instance());
        s_instance = &standard;
    }
    return *s_instance;
}

// Keeps only the pointer, so the caller must keep loader alive until another one is set.
void ResLoader::SetInstance(ResLoader* loader) {
    s_instance = loader;
}

// The id map has to be complete before BuildTagMap(), which asks IsSpecialItem() and through it
// Find().
void ResLoader::BuildMaps() {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const auto [it, fresh] = m_itemsMaps.insert_or_assign(m_items[i].id, &m_items[i]);
        (void)it;
        if (!fresh) {
            engine::Log::Warn("Catalogue {}: items[{}].id '{}' is used again; the later entry is used",
                              kCataloguePath, i, m_items[i].id);
        }
    }
    BuildTagMap();
}

// Puts each item into the pool of every tag it lists; an item without a tag list goes to the "?"
// pool unless it is special. A list that is present but empty puts the item in no pool. The early
// return keeps a second call from entering items twice.
void ResLoader::BuildTagMap() {
    if (!m_tagsMaps.empty()) {
        return;
    }
    for (const ItemMeta& item : m_items) {
        if (item.tags) {
            for (const std::string& tag : *item.tags) {
                m_tagsMaps[tag].push_back(&item);
            }
            continue;
        }
        // Makes the "?" pool even if only special items follow; ResolveTag() treats an empty pool
        // like a missing one.
        auto& anyPool = m_tagsMaps[std::string(kAnyTag)];
        if (!IsSpecialItem(item.id)) {
            anyPool.push_back(&item);
        }
    }
}

// The map has no lookup by string_view, hence the temporary string. The pointer returned stays
// valid as long as this loader lives.
const ItemMeta* ResLoader::Find(std::string_view id) const {
    const auto it = m_itemsMaps.find(std::string(id));
    return it == m_itemsMaps.end() ? nullptr : it->second;
}

std::string ResLoader::GetResType(std::string_view id) const {
    const ItemMeta* item = Find(id);
    return item != nullptr && item->type ? *item->type : std::string();
}

bool ResLoader::IsSpecialItem(std::string_view id) const {
    const ItemMeta* item = Find(id);
    if (item == nullptr) {
        return false;
    }
    // An entry without a type is special; an empty type is ordinary.
    if (!item->type) {
        return true;
    }
    return !item->type->empty() && *item->type != "normal" && *item->type != "key";
}

// Ids without '?' or '!' come back as they are, with no catalogue check. A '?' makes the whole
// text the pool name, while '!' must lead the tag because the first character is cut off: "!fruit"
// with tagCur 2 gives the third item of pool "fruit". If both marks occur, '?' decides.
std::optional<std::string> ResLoader::ResolveTag(std::string_view tag, int tagCur,
                                                 std::string* problem) const {
    const bool any = tag.find('?') != std::string_view::npos;
    if (!any && tag.find('!') == std::string_view::npos) {
        return std::string(tag);
    }
    const std::string pool(any ? tag : tag.substr(1));
    const auto it = m_tagsMaps.find(pool);
    if (it == m_tagsMaps.end() || it->second.empty()) {
        if (problem != nullptr) {
            *problem = fmt::format("names tag pool '{}', which holds no item", pool);
        }
        return std::nullopt;
    }
    // The negative test comes first because the cast would turn -1 into a huge index. The message
    // counts from one: tagCur 3 in a pool of three reads "needs item 4" and "holds 3".
    if (tagCur < 0 || static_cast<std::size_t>(tagCur) >= it->second.size()) {
        if (problem != nullptr) {
            *problem = fmt::format("needs item {} of tag pool '{}', which holds {}", tagCur + 1, pool,
                                   it->second.size());
        }
        return std::nullopt;
    }
    return it->second[static_cast<std::size_t>(tagCur)]->id;
}

std::string ResLoader::GetIdByTag(std::string_view tag, int tagCur) const {
    std::string problem;
    if (std::optional<std::string> id = ResolveTag(tag, tagCur, &problem)) {
        return *id;
    }
    engine::Log::Error("Tag '{}' {}", tag, problem);
    return std::string(tag);
}

Level& ResLoader::FormatLevel(Level& level) const {
    std::vector<std::string> faults;
    FormatLevel(level, faults);
    for (const std::string& fault : faults) {
        engine::Log::ErrorText(fault);
    }
    return level;
}

void ResLoader::FormatLevel(Level& level, std::vector<std::string>& faults) const {
    // Has to run first: resolve takes each entry's seqNo as its position in the tag pool.
    level.AllocateTag();
    const std::string source = level.SourceName();

    // The reason meta cannot be played, or "" once its id is a catalogue id.
    const auto resolve = [this](GoalMeta& meta) -> std::string {
        std::string problem;
        std::optional<std::string> id = ResolveTag(meta.id, meta.seqNo, &problem);
        if (!id) {
            return fmt::format("'{}' {}", meta.id, problem);
        }
        if (Find(*id) == nullptr) {
            return fmt::format("'{}' is not in the catalogue", meta.id);
        }
        // The id is replaced only after both checks pass, so a failing entry keeps its original
        // text for the fault message.
        meta.id = std::move(*id);
        return {};
    };

    // Extras only fill the box, so a bad one is left out and the level still plays.
    std::vector<std::shared_ptr<GoalMeta>> dropped;
    // Bad entries are only collected here and erased after the loop, so the index i in each
    // message still matches the board as it was read.
    for (std::size_t i = 0; i < level.board.size(); ++i) {
        if (const std::string problem = resolve(*level.board[i]); !problem.empty()) {
            faults.push_back(
                fmt::format("Level file {}: board[{}].id {}; the item is left out", source, i, problem));
            dropped.push_back(level.board[i]);
        }
    }
    if (!dropped.empty()) {
        // Compares pointers, not ids: Container is cleaned of the very objects dropped from the
        // board, and another entry with the same id is left alone.
        const auto isDropped = [&dropped](const std::shared_ptr<GoalMeta>& meta) {
            return std::find(dropped.begin(), dropped.end(), meta) != dropped.end();
        };
        std::erase_if(level.board, isDropped);
        // Emptied names are gathered first so that Container is not changed while the loop is
        // walking it.
        std::vector<std::string> emptied;
        for (auto& [name, entries] : level.Container) {
            std::erase_if(entries, isDropped);
            if (entries.empty()) {
                emptied.push_back(name);
            }
        }
        for (const std::string& name : emptied) {
            level.Container.Erase(name);
        }
    }

    // A goal the board cannot offer could never be completed.
    for (std::size_t g = 0; g < level.goals.size(); ++g) {
        for (std::size_t i = 0; i < level.goals[g].size(); ++i) {
            if (const std::string problem = resolve(*level.goals[g][i]); !problem.empty()) {
                std::string fault = fmt::format(
                    "Level file {}: goals[{}][{}].id {}; the level cannot be played", source, g, i, problem);
                // Copied here before the next line moves the string into the level, whose own
                // fault is what blocks play.
                faults.push_back(fault);
                level.AddFault(std::move(fault));
            }
        }
    }
}

// The entries are cloned one by one because FormatLevel() writes ids through the shared pointers;
// copying just the lists would change the caller's level. Board and goal entries must not be null.
// Faults already on the level are not carried over, so the result covers this check alone, and
// StageManager asks Playable() beforehand.
bool ResLoader::CheckLevel(const Level& level, std::vector<std::string>& faults) const {
    Level copy;
    copy.stage = level.stage;
    copy.source = level.SourceName();
    for (const auto& meta : level.board) {
        copy.board.push_back(std::make_shared<GoalMeta>(*meta));
    }
    for (const GoalList& group : level.goals) {
        GoalList& copied = copy.goals.emplace_back();
        for (const auto& meta : group) {
            copied.push_back(std::make_shared<GoalMeta>(*meta));
        }
    }
    FormatLevel(copy, faults);
    bool playable = copy.Playable();
    // Entries whose id did not resolve are faulted already; left out or blocking, as said there.
    const auto templateProblem = [this](const GoalMeta& meta) -> std::optional<std::string> {
        return Find(meta.id) == nullptr ? std::nullopt : TemplateProblem(meta.id);
    };
    for (std::size_t i = 0; i < copy.board.size(); ++i) {
        if (const auto problem = templateProblem(*copy.board[i])) {
            faults.push_back(fmt::format("Level file {}: board[{}].id '{}': {}; the item is left out",
                                         copy.source, i, copy.board[i]->id, *problem));
        }
    }
    for (std::size_t g = 0; g < copy.goals.size(); ++g) {
        for (std::size_t i = 0; i < copy.goals[g].size(); ++i) {
            if (const auto problem = templateProblem(*copy.goals[g][i])) {
                faults.push_back(
                    fmt::format("Level file {}: goals[{}][{}].id '{}': {}; the level cannot be played",
                                copy.source, g, i, copy.goals[g][i]->id, *problem));
                playable = false;
            }
        }
    }
    return playable;
}

std::optional<std::string> ResLoader::TemplateProblem(std::string_view id) const {
    const ItemMeta* item = Find(id);
    if (item == nullptr) {
        return "is not in the catalogue";
    }
    if (!m_resources.HasTemplate(item->prefab)) {
        return fmt::format("its template '{}' cannot be made", item->prefab);
    }
    return std::nullopt;
}

std::string ResLoader::LoadPortrait(std::string_view id) const {
    const ItemMeta* item = Find(id);
    if (item == nullptr) {
        engine::Log::Error("Item '{}' is not in the catalogue; it has no picture", id);
        return {};
    }
    return item->portrait;
}

// On failure the path is kept but the factory is null, so the result tests false; LoadPrefabs()
// returns an empty path as well when the id itself is unknown.
LoadedTemplate ResLoader::FindTemplate(const std::string& path, std::string_view what) const {
    if (!m_resources.HasTemplate(path)) {
        engine::Log::Error("{}: template '{}' is not registered", what, path);
        return {path, nullptr};
    }
    return {path, m_resources.FindTemplate(path)};
}

LoadedTemplate ResLoader::LoadPrefabs(std::string_view id) const {
    const ItemMeta* item = Find(id);
    if (item == nullptr) {
        engine::Log::Error("Item '{}' is not in the catalogue; it has no template", id);
        return {};
    }
    return FindTemplate(item->prefab, fmt::format("Item '{}'", id));
}

// The id is appended to the folder as it stands and is not looked up in the catalogue.
LoadedTemplate ResLoader::LoadContainerPrefab(std::string_view id) const {
    return FindTemplate(fmt::format("{}{}", kContainerPrefabPath, id), "Container");
}

// The returned templates are dropped on purpose, since the lookup itself is what is wanted.
// Position 0 is used whatever the entry's seqNo, so entries sharing a tag look up the same
// template.
void ResLoader::PreLoad(const GoalList& metas) const {
    for (const auto& meta : metas) {
        if (meta) {
            LoadPrefabs(GetIdByTag(meta->id, 0));
        }
    }
}

// metas is taken by value because the coroutine outlives the call; a reference could dangle after
// the first frame wait. The loader must also stay alive until the routine ends. A null entry still
// uses up its frame.
engine::Routine ResLoader::AsyncPreLoad(GoalList metas) const {
    for (const auto& meta : metas) {
        if (meta) {
            LoadPrefabs(GetIdByTag(meta->id, 0));
        }
        co_await engine::NextFrame{};
    }
}

} // namespace game
