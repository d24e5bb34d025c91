#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"

#include <optional>
#include <string>
#include <string_view>

namespace game {

class GoalManager;
class ObjectItem;
class Level;

// The level's accessibility cues, kept in step with the board every frame: with shape cues on,
// each goal id of the level gets its own mark, shown on its cards and above its items; with
// highlighting on, the items an open card still wants sit in a bright ring.
class AccessCues final : public engine::Component {
  public:
    // Set in the scene.
    engine::Ref<GoalManager> goalManager;

    // The highlight: a bright ring round the item, its width the item's widest extent times this.
    static constexpr float kOutlineScale = 1.3f;
    static constexpr float kOutlineMinimum = 0.7f; // world units
    static constexpr glm::vec4 kOutlineColor{1.0f, 0.88f, 0.1f, 1};

    // The mark of a goal id of the current level: by the order the level first names its goal
    // ids, so ids of one level get distinct marks (the shape list is longer than any level's).
    // Nothing when shape cues are off or the id is not wanted by the level.
    static std::optional<engine::UiShape> MarkOf(const std::string& id);
    // The mark of a goal id of level, whatever the switch says.
    static std::optional<engine::UiShape> MarkIn(const Level& level, const std::string& id);
    static std::string_view MarkName(engine::UiShape shape);
    // What an item shows now.
    static std::optional<engine::UiShape> MarkShown(const ObjectItem& item);
    static bool Outlined(const ObjectItem& item);

    void LateUpdate() override;

  private:
    void SyncItem(ObjectItem& item, std::optional<engine::UiShape> mark, bool outline);
    void SyncCards();
};

} // namespace game
