#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"
#include "game/data/Level.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

class GoalItem;

// The row of goal cards at the top of the level screen. Deals a level's goal groups one after the
// other, tells the match zone which items are wanted, counts collected items down and calls
// OnFinished when the last group is done.
class GoalManager final : public engine::Component {
  public:
    // Set in the scene.
    engine::RectTransform* Items = nullptr;
    // Makes one card under the given parent; a GoalItem must be on the object it returns.
    engine::TemplateFactory GoalPrefab;
    int cardWidth = 135;
    int cardpadding = 10;

    std::vector<GoalItem*> GoalMaps;
    std::vector<engine::GameObject*> GoalCards;
    std::vector<GoalList> GoalMetas;
    std::function<void()> OnFinished;
    int GoalIndex = 0;
    // At stage 1, asked with the world position of the last card to show the goal-card tutorial.
    std::function<void(const glm::vec3&)> GoalCardTutorial;

    // Delays of the dealing, in seconds.
    static constexpr double kAlignDelay = 0.1;
    static constexpr double kTutorialDelay = 0.25;

    // A row under parent: this component on an object "GoalManager" with the card parent "Items"
    // (stretched over it, cards from its left edge) and the default card template.
    static GoalManager* Build(engine::GameObject& parent, glm::vec2 anchor, glm::vec2 position,
                              glm::vec2 size = {700, 160});

    // Deals the first group of a level; onOpenCallback runs once, when that group has opened.
    void AddGoal(const std::vector<GoalList>& goals, std::function<void()> onOpenCallback);
    // Some card of the live group shows id and is open.
    bool IsTargetActived(const std::string& id) const;
    // Counts one item down on the first open card that shows id.
    void Match(const std::string& id);
    // Ids of the open, not yet full cards of the live group, in dealing order.
    std::vector<std::string> ActiveTarget() const;
    // Aligns the row after a new group was dealt.
    void UpdatePosition();
    void Clear();

    // Anchored position of slot k of the row.
    glm::vec2 SlotPosition(int slot) const;
    // One group per list, one entry per distinct id (first appearance order, counts summed, the
    // first entry's container). The level's own records are not changed.
    static std::vector<GoalList> FormatGoals(const std::vector<GoalList>& goals);

  private:
    bool HasNextGroup() const;
    GoalItem* CreateCard();
    void CreateGoalItem();
    void AlignCard(int start, bool left, const std::function<void()>& callback);
    void Remove(GoalItem* item);
    void NextCard();

    // Bumped by every AddGoal, so a dealing queued for an earlier level start does nothing.
    uint64_t m_generation = 0;
};

} // namespace game
