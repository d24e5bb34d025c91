#pragma once

#include "engine/core/Component.h"
#include "game/data/GoalMeta.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

namespace game {

// One goal card: the picture of an item and how many of it are still wanted. A card is closed
// until its "Open" animation reports "open", and closed again once its amount reaches 0; its
// "Close" animation then reports "finish" and the row removes it.
class GoalItem final : public engine::Component {
  public:
    using FullCallback = std::function<void(GoalItem*)>;

    // Set in the scene (the card template).
    engine::Text* amount = nullptr;
    engine::Image* preview = nullptr;
    engine::Animator* animator = nullptr;

    std::shared_ptr<GoalMeta> meta;
    int _amount = 0;
    bool _isOpen = false;
    FullCallback OnFullCallback;
    std::function<void()> OnOpenCallback;

    // Lengths of the template's "Open" and "Close" animations; each sends its event at its end.
    static constexpr float kOpenSeconds = 0.35f;
    static constexpr float kCloseSeconds = 0.3f;
    // Pixel size of the rendered item pictures.
    static constexpr int kPortraitSize = 256;

    // The card template: a face-down back, and a white rounded face with the picture and a count
    // badge, with the "Idle", "Open" and "Close" states. Anchored and pivoted at its left middle,
    // so slot positions run rightwards from the row's left edge.
    static engine::GameObject* CreateCard(engine::Transform* parent, glm::vec2 size = {135, 150});

    // Forgets the rendered item pictures (they are kept per id while the same renderer draws).
    static void ClearPortraits();

    // Takes the goal, shows its count and picture, and closes the card.
    void SetGoal(std::shared_ptr<GoalMeta> goal);

    int Amount() const { return _amount; }
    // 0 closes the card and plays "Close".
    void Amount(int value);
    bool IsFull() const { return _amount == 0; }
    bool IsOpen() const { return _isOpen; }
    // "" for a card without a goal (the stand-by card).
    std::string Id() const;

    // One item collected.
    void Match();
    // Slides the card's anchored position to target, then opens it if it is still closed.
    // callback replaces OnOpenCallback, also when empty.
    void MoveTo(glm::vec2 target, float duration, float delay, std::function<void()> callback);
    void Clear();
    // The card's animation events: "open" and "finish".
    void HandleFinished(const std::string& evt);

    void Awake() override;

  private:
    void ShowPortrait(const std::string& id);
};

} // namespace game
