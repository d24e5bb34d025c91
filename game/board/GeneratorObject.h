#pragma once

#include "engine/core/Object.h"
#include "game/data/CheckPoint.h"
#include "game/data/Level.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace game {

class ObjectItem;

// Lays a level's items out in the box, opens containers and answers the searches over the items on
// the board. One per process; its state survives scene changes. Every item it makes is a child of
// Container, taken from the object pool.
class GeneratorObject {
  public:
    // The grid's pitch and centre, in the board container's coordinates.
    static constexpr float kColumnPitch = 0.75f;
    static constexpr float kRowPitch = 0.8f;
    static constexpr float kGridCentreZ = 1.55f;
    // Where a small chest stands under the pile.
    static constexpr glm::vec3 kSmallChestPosition{0, -0.9f, 1};

    static GeneratorObject& Instance();

    // Folder of the item templates, read when a checkpoint is restored.
    std::string _sortPath = "Prefab/items/";
    // Height of the grid's lowest layer; set by Build.
    float yStart = 0;
    // The level last built; its Container map loses an entry each time a container opens.
    std::shared_ptr<game::Level> Level;

    // The board container: every item is a child of it, and the searches walk its children.
    engine::Transform* Container() const;
    void Container(engine::Transform* container);

    // Creates and places every item of the level (containers visible from the start included).
    void Build(std::shared_ptr<game::Level> level);
    // Recreates saved items at their saved places; entries naming no template are skipped.
    void Rebuild(const std::vector<ObjectStatus>& status);
    // Spawns the contents of the first unopened container whose name contains id and forgets that
    // container; the objects stay where the pool put them.
    std::vector<engine::GameObject*> CreateContainer(std::string_view id);
    // Every item on the board hops to a free spot nearby.
    void Shuffle();

    // The first item on the board with this id that is not matched; null when there is none.
    ObjectItem* FindItemById(std::string_view id) const;
    // The same, and not enlarged.
    ObjectItem* FindEnlargeItemById(std::string_view id) const;
    // Up to count goal items whose id is in ids, in random order.
    std::vector<ObjectItem*> FindRandomInGoal(const std::vector<std::string>& ids, size_t count) const;
    // Up to count decoys that are not special, in random order.
    std::vector<ObjectItem*> FindRandomInBoard(size_t count) const;

    // Puts the objects into n random slots of a layered grid of n + n/4 slots.
    void Arrange(const std::vector<engine::GameObject*>& items, bool animation);
    // Grid position of one slot, in the board container's coordinates.
    glm::vec3 AllocatePosition(int posIndex, int xCount, int zCount) const;
    // The grid's columns (x) and rows (z) for n objects.
    static int ColumnCount(size_t n);
    static int RowCount(size_t n);

    // The items on the board: active children of Container that carry an ObjectItem, in child order.
    std::vector<ObjectItem*> BoardItems() const;

  private:
    GeneratorObject() = default;

    // Spawns the containers that lie in the box from the start; mystery boxes join list.
    void CreateContainer(std::vector<engine::GameObject*>& list);
    std::vector<engine::GameObject*> CreateItem(const GoalList& entries, bool force);
    // Stage 1: the items in one row along x.
    void TutorialArrange(const std::vector<engine::GameObject*>& items);
    // Stage 16: the first lightning bolt waits beside the hole.
    void SpecialTutorialArrange(const std::vector<engine::GameObject*>& items);
    engine::GameObject* SpawnContainer(std::string_view id);
    glm::vec3 ToWorld(const glm::vec3& local) const;

    engine::Ref<engine::Transform> m_container;
};

} // namespace game
