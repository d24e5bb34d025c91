#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

// Indexes a scene's item templates by item id.
class ItemLibrary : public engine::Component {
  public:
    // Set in the scene: the templates, and how to read a template's item id (the board's item
    // component carries it). Without IdOf the object's name is the id.
    std::vector<engine::Ref<engine::GameObject>> Items;
    std::function<std::string(const engine::GameObject&)> IdOf;

    void Awake() override;

    // Indexes Items, once.
    void Create();
    // False, with an error logged, when the id is already indexed.
    bool AddItem(engine::GameObject* item);
    // Null when the id is not indexed.
    engine::GameObject* GetItemById(std::string_view id);
    bool IsInLibrary(std::string_view key) const;
    void Clear();

    bool IsCreated() const { return m_isCreated; }

  private:
    std::string IdOfItem(const engine::GameObject& item) const;

    std::optional<std::unordered_map<std::string, engine::Ref<engine::GameObject>>> m_itemsMaps;
    bool m_isCreated = false;
};

} // namespace game
