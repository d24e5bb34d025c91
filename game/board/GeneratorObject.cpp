/*
 * Fills the board from a level and answers searches over what lies on it. Build stores the level,
 * spawns containers, board items and goal items through the pool, then lays them out on a grid or
 * in the tutorial row. What a container holds is created later, when CreateContainer is called
 * with its id. The searches keep no list of their own: they walk the container transform's
 * children through BoardItems, so they find nothing until that transform is set. Grid places are
 * local to it and pass through ToWorld, while PlayField limits apply to world positions.
 */
#include "game/board/GeneratorObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Pool.h"
#include "engine/core/Random.h"
#include "engine/resources/Resources.h"
#include "game/board/ObjectItem.h"
#include "game/board/PlayField.h"
#include "game/data/MonoUtils.h"
#include "game/data/ResLoader.h"
#include "game/data/StageManager.h"
#include "game/services/AccessOptions.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <numeric>

namespace game {

namespace {

// Gives the whole path back when it has no slash. The result is the name an object is spawned
// under in the pool.
std::string LastSegment(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Whether a grid slot lies in the field: the outer columns of the widest grid stand a little
// closer to the side walls than an item's half size, which the pile settles out.
constexpr float kGridSideMargin = 0.3f;

// Only x and z are tested, each with its own margin, and a point exactly on a margin counts as
// inside.
bool FitsField(const glm::vec3& world) {
    const PlayField& field = PlayField::Current();
    return world.x >= field.left + kGridSideMargin && world.x <= field.right - kGridSideMargin &&
           world.z >= field.bottom + PlayField::kItemMargin && world.z <= field.top - PlayField::kItemMargin;
}

// Each Clamp call takes a single margin, so it is called once per margin, and x comes from one
// result, z from the other. The height is kept.
glm::vec3 IntoField(glm::vec3 world) {
    const PlayField& field = PlayField::Current();
    const glm::vec3 across = field.Clamp(world, kGridSideMargin);
    const glm::vec3 along = field.Clamp(world, PlayField::kItemMargin);
    return {across.x, world.y, along.z};
}

bool Contains(const std::vector<std::string>& ids, std::string_view id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

GeneratorObject& GeneratorObject::Instance() {
    static GeneratorObject instance;
    return instance;
}

engine::Transform* GeneratorObject::Container() const {
    return m_container.Get();
}

void GeneratorObject::Container(engine::Transform* container) {
    m_container = container;
}

// Without a container local coordinates are taken as world ones, which suits items spawned at the
// scene root.
glm::vec3 GeneratorObject::ToWorld(const glm::vec3& local) const {
    const engine::Transform* container = Container();
    return container ? container->TransformPoint(local) : local;
}

void GeneratorObject::Build(std::shared_ptr<game::Level> level) {
    Level = std::move(level);
    // A null level still replaces the current one, after which the searches that need a level
    // return nothing.
    if (!Level)
        return;
    if (!Container())
        engine::Log::Error("GeneratorObject: no board container is set; the items go to the scene root");
    // With a chest the grid starts higher, to clear it. This must be set before Arrange, whose
    // slot heights start from it.
    yStart = Level->Container.Contains("smallChest") ? 0.9f : 0.1f;

    std::vector<engine::GameObject*> list;
    CreateContainer(list);
    for (engine::GameObject* item : CreateItem(Level->board, false))
        list.push_back(item);
    for (const GoalList& group : Level->goals)
        for (engine::GameObject* item : CreateItem(group, false))
            list.push_back(item);

    if (Level->stage > 1)
        Arrange(list, false);
    else
        TutorialArrange(list);
    // Comes last because it moves an item that the general layout has already placed.
    SpecialTutorialArrange(list);
}

// Returns null when no template loads for the id, so callers must check the result.
engine::GameObject* GeneratorObject::SpawnContainer(std::string_view id) {
    const LoadedTemplate prefab = ResLoader::Instance().LoadContainerPrefab(id);
    if (!prefab)
        return nullptr;
    return engine::Pool::Main().Spawn(LastSegment(prefab.path), *prefab.factory, Container());
}

// Spawns the closed containers only. Each key containing mysteryBox gives one box, however many
// entries it has; the overload that takes an id turns those entries into items.
void GeneratorObject::CreateContainer(std::vector<engine::GameObject*>& list) {
    for (const auto& [key, entries] : Level->Container) {
        if (key == "smallChest") {
            // The chest sits under the pile and takes no grid slot.
            if (engine::GameObject* chest = SpawnContainer("smallChest"))
                chest->GetTransform().Position(kSmallChestPosition);
        } else if (key.find("mysteryBox") != std::string::npos) {
            if (engine::GameObject* box = SpawnContainer("mysteryBoxElement"))
                list.push_back(box);
        }
    }
}

// An entry with count 3 yields three objects with the same id. Null entries, entries without a
// template and, unless force is set, containers are skipped, so the result can be shorter than the
// counts add up to. The objects are not placed here; that is left to the caller.
std::vector<engine::GameObject*> GeneratorObject::CreateItem(const GoalList& entries, bool force) {
    std::vector<engine::GameObject*> created;
    ResLoader& loader = ResLoader::Instance();
    for (const std::shared_ptr<GoalMeta>& entry : entries) {
        if (!entry || (entry->IsContainer() && !force))
            continue;
        const LoadedTemplate prefab = loader.LoadPrefabs(entry->id);
        if (!prefab)
            continue; // the catalogue has logged the fault; the level plays without these items
        const std::string name = LastSegment(prefab.path);
        for (int i = 0; i < entry->count; ++i) {
            engine::GameObject* object = engine::Pool::Main().Spawn(name, *prefab.factory, Container());
            if (!object)
                continue;
            ObjectItem* item = object->GetComponent<ObjectItem>();
            if (!item) {
                // A template without the item component still has to play: give it one of the
                // catalogue's kind.
                item = object->AddComponent<ObjectItem>();
                item->Type(loader.GetResType(entry->id));
            }
            // Set whether the component was found or just added, because the searches and the
            // accessibility cues go by this id.
            item->Id(entry->id);
            created.push_back(object);
        }
    }
    return created;
}

// Rows round up and columns round down before clamping: 30 objects give a root of 4.58, so 5 rows,
// and 4 columns raised to 5; 100 give 8.37, so 9 rows cut to 8, and 8 columns.
int GeneratorObject::RowCount(size_t n) {
    const double s = std::sqrt(0.7 * static_cast<double>(n));
    return std::clamp(static_cast<int>(std::ceil(s)), 4, 8);
}

int GeneratorObject::ColumnCount(size_t n) {
    const double s = std::sqrt(0.7 * static_cast<double>(n));
    return std::clamp(static_cast<int>(std::floor(s)), 5, 9);
}

// Slots start in the grid's middle and wrap round its edges, and no two indices share a cell. On a
// 5 by 5 grid slot 0 is column 2, row 2, the centre; slot 7 is column 4, row 3; slot 25 opens
// layer 1 at the centre again. Subtracting half of the count less one centres even counts too.
glm::vec3 GeneratorObject::AllocatePosition(int posIndex, int xCount, int zCount) const {
    const int column = (posIndex + xCount / 2) % xCount;
    const int row = (posIndex / xCount + zCount / 2) % zCount;
    const int layer = posIndex / (xCount * zCount);
    const float x = (static_cast<float>(column) - static_cast<float>(xCount - 1) / 2) * kColumnPitch;
    const float y = yStart + static_cast<float>(layer);
    const float z = kGridCentreZ + (static_cast<float>(row) - static_cast<float>(zCount - 1) / 2) * kRowPitch;
    return {x, y, z};
}

void GeneratorObject::Arrange(const std::vector<engine::GameObject*>& items, bool animation) {
    const size_t n = items.size();
    // A quarter more slots than objects: the objects take n of them at random and leave gaps.
    std::vector<int> slots(n + n / 4);
    std::iota(slots.begin(), slots.end(), 0);
    const std::vector<int> kept = engine::RandomOrder(slots, n);
    const int xCount = ColumnCount(n);
    const int zCount = RowCount(n);
    // Rounds up: 37 slots on 25 cells make (37 + 24) / 25 = 2 layers.
    const int layers = static_cast<int>((slots.size() + static_cast<size_t>(xCount * zCount) - 1) /
                                        static_cast<size_t>(xCount * zCount));
    // Slots the field cannot hold on this screen (the top row of the largest grids on a 9 : 16
    // screen) are laid above the grid instead, one per layer and column, and fall into the field.
    std::map<std::pair<int, bool>, int> raised; // (column, top side) -> slots laid there so far
    for (size_t k = 0; k < n; ++k) {
        engine::GameObject* object = items[k];
        if (!object)
            continue;
        glm::vec3 world = ToWorld(AllocatePosition(kept[k], xCount, zCount));
        if (!FitsField(world)) {
            const bool topSide = world.z > 0;
            const int column = (kept[k] + xCount / 2) % xCount;
            world = IntoField(world);
            // Two grid layers take yStart and yStart + 1, so the first slot raised in a column
            // goes to yStart + 2 and the next on the same side to yStart + 3. A new map entry
            // starts at 0.
            world.y = yStart + static_cast<float>(layers + raised[{column, topSide}]++);
        }
        ObjectItem* item = object->GetComponent<ObjectItem>();
        // An object without an ObjectItem has no MoveTo and is placed at once even when animation
        // is asked for.
        if (animation && item)
            item->MoveTo(world);
        else
            object->GetTransform().Position(world);
    }
}

// One row in spawn order, 2.1 apart: the first three stand at local x = -2.1, 0 and 2.1. The clamp
// keeps a longer row inside the field.
void GeneratorObject::TutorialArrange(const std::vector<engine::GameObject*>& items) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i])
            items[i]->GetTransform().Position(
                PlayField::Current().Clamp(ToWorld({2.1f * static_cast<float>(i) - 2.1f, 0, 0})));
}

void GeneratorObject::SpecialTutorialArrange(const std::vector<engine::GameObject*>& items) {
    // This asks StageManager for the stage, whereas Build chooses its layout by the level's own
    // number.
    if (StageManager::Instance().Stage() != 16)
        return;
    for (engine::GameObject* object : items) {
        const ObjectItem* item = object ? object->GetComponent<ObjectItem>() : nullptr;
        if (item && item->Id() == "lightning") {
            // The spot (-2, 0.3, -6) lies inside this scene's bottom wall: bring it into the field.
            // The left-handed layout's hole lies left of the middle: the bolt waits on its right.
            float x = -2;
            if (AccessOptions::On(AccessOption::LeftHanded))
                if (const engine::Transform* hole = MonoUtils::HoleTarget.Get())
                    x = hole->Position().x + 2;
            object->GetTransform().Position(PlayField::Current().Clamp({x, 0.3f, -6}));
            // Only the first bolt is moved; any other keeps the place the layout gave it.
            return;
        }
    }
}

// Recreates a recorded arrangement: each entry names a template file and carries the pose its
// object gets. Entries without a matching template are skipped, and objects already on the board
// stay.
void GeneratorObject::Rebuild(const std::vector<ObjectStatus>& status) {
    // Every template of the folder, by the name its instances carry.
    engine::Resources& resources = engine::Resources::Instance();
    std::vector<std::pair<std::string, std::string>> templates; // name, path
    std::error_code error;
    const std::filesystem::path folder = resources.FullPath(_sortPath);
    // With the error_code overload a failed check counts as no folder instead of throwing.
    if (!folder.empty() && std::filesystem::is_directory(folder, error)) {
        for (const auto& file : std::filesystem::directory_iterator(folder, error))
            if (file.is_regular_file() && file.path().extension() == ".json")
                templates.emplace_back(file.path().stem().string(), _sortPath + file.path().stem().string());
    }
    // Directory iteration has no fixed order; sorting makes the list the same on each run.
    std::sort(templates.begin(), templates.end());
    for (const ObjectStatus& entry : status) {
        auto found = std::find_if(templates.begin(), templates.end(),
                                  [&entry](const auto& named) { return named.first == entry.name; });
        if (found == templates.end())
            continue;
        const engine::TemplateFactory* factory = resources.FindTemplate(found->second);
        if (!factory)
            continue;
        engine::GameObject* object = engine::Pool::Main().Spawn(found->first, *factory, Container());
        if (!object)
            continue;
        object->GetTransform().Position({entry.position.x, entry.position.y, entry.position.z});
        object->GetTransform().EulerAngles({entry.rotation.x, entry.rotation.y, entry.rotation.z});
    }
}

// Opens a container: creates the contents of the first key that contains id, with force on so that
// containers inside it come out too, then drops the key so that it cannot be opened again. The
// result is empty when there is no level or no key matches.
std::vector<engine::GameObject*> GeneratorObject::CreateContainer(std::string_view id) {
    if (!Level)
        return {};
    for (auto& [key, entries] : Level->Container) {
        if (key.find(id) == std::string::npos)
            continue;
        const GoalList contents = entries; // the key goes before the list is done with
        const std::string opened = key;
        std::vector<engine::GameObject*> items = CreateItem(contents, true);
        // After this neither key nor entries may be used and the loop must not go on, hence the
        // copies above and the return straight after.
        Level->Container.Erase(opened);
        return items;
    }
    return {};
}

void GeneratorObject::Shuffle() {
    const engine::Transform* container = Container();
    if (!container)
        return;
    // Gathered first, so that whatever an item's Shuffle does to the child list cannot upset the
    // walk over it.
    std::vector<engine::GameObject*> active;
    for (engine::Transform* child : container->Children())
        if (child->GetGameObject().ActiveInHierarchy())
            active.push_back(&child->GetGameObject());
    for (engine::GameObject* object : active)
        if (ObjectItem* item = object->GetComponent<ObjectItem>())
            item->Shuffle();
}

// The pointers lead into the live scene and are not owned, so use them at once and ask again
// later. Objects waiting for destruction are left out although they are still children of the
// container.
std::vector<ObjectItem*> GeneratorObject::BoardItems() const {
    std::vector<ObjectItem*> items;
    const engine::Transform* container = Container();
    if (!container)
        return items;
    for (engine::Transform* child : container->Children()) {
        engine::GameObject& object = child->GetGameObject();
        if (!object.ActiveInHierarchy() || object.IsDestroyPending())
            continue;
        if (ObjectItem* item = object.GetComponent<ObjectItem>())
            items.push_back(item);
    }
    return items;
}

// Takes the first unmatched item in child order, or null if there is none.
ObjectItem* GeneratorObject::FindItemById(std::string_view id) const {
    for (ObjectItem* item : BoardItems())
        if (item->Id() == id && !item->IsMatch())
            return item;
    return nullptr;
}

// Also passes over enlarged items, so a caller that enlarges each result gets another one next
// time.
ObjectItem* GeneratorObject::FindEnlargeItemById(std::string_view id) const {
    for (ObjectItem* item : BoardItems())
        if (item->Id() == id && !item->IsMatch() && !item->IsEnlarge())
            return item;
    return nullptr;
}

// An item must be both a goal of the level and named in ids; an id that is not a goal adds
// nothing.
std::vector<ObjectItem*> GeneratorObject::FindRandomInGoal(const std::vector<std::string>& ids,
                                                           size_t count) const {
    std::vector<ObjectItem*> found;
    if (!Level)
        return found;
    for (ObjectItem* item : BoardItems())
        if (Level->IsInGoal(item->Id()) && Contains(ids, item->Id()))
            found.push_back(item);
    return engine::RandomOrder(found, count);
}

std::vector<ObjectItem*> GeneratorObject::FindRandomInBoard(size_t count) const {
    std::vector<ObjectItem*> found;
    if (!Level)
        return found;
    const ResLoader& loader = ResLoader::Instance();
    // Special items are left out even when the level lists them on its board.
    for (ObjectItem* item : BoardItems())
        if (Level->IsInBoard(item->Id()) && !loader.IsSpecialItem(item->Id()))
            found.push_back(item);
    return engine::RandomOrder(found, count);
}

} // namespace game
