#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <functional>

namespace game {

// The step-by-step hints shown over the scene. For now only the entry points that other parts
// call: showing a step does nothing yet.
class Tutorial final : public engine::Component {
  public:
    enum class Step {
        GOAL_CARD,
        PROP_HINT,
        PROP_SHUFFLE,
        PROP_FREEZE,
        PROP_MAGNET,
        PROP_EXTRATIME,
        ITEM_LIGHTNING,
        ITEM_EXTRATIME,
        ITEM_ENLARGER,
        ITEM_SMALLCHEST,
        ITEM_MYSTERYBOX,
    };

    // The last one created, or null when none lives.
    static Tutorial* Instance();

    void Awake() override;

    void Show(Step step);
    // ITEM_SMALLCHEST, with the point the key is dragged to.
    void Show(Step step, const glm::vec3& target);
    // Places the item panel next to a world position before Show.
    void SetSpecialItemPanelPosition(const glm::vec3& position);
    // Whether the special-item hint will show on this stage; none shows yet.
    bool SpecialItemTutorial(int stage) const;
    // Runs once when the special-item hint is hidden (the level's boosters wait for it).
    std::function<void()> SpecialItemHintHidden;
};

} // namespace game
