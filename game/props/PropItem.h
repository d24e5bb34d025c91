#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

// The button face of one prop or booster: one visual per state, the count and the unlock level.
class PropItem final : public engine::Component {
  public:
    enum class PropItemState { None, Insufficient, Props, Locked, Checked, Free, Normal, Disable };
    enum class Item { Shuffle, Hint, SuperHint, Magnet, FreezeTime, Pause, ExtraTime };

    // The sorting order of a free face's own canvas: above the tutorial's overlay.
    static constexpr int kFreeSortingOrder = 30;
    static constexpr double kTutorialDelay = 0.1;

    // Set in the scene; the optional ones may stay null.
    engine::Ref<engine::GameObject> Free;
    engine::Ref<engine::GameObject> Normal;
    engine::Ref<engine::GameObject> Locked;
    engine::Ref<engine::GameObject> Insufficient;
    engine::Ref<engine::GameObject> Checked;
    engine::Ref<engine::GameObject> Disable;
    engine::Ref<engine::Text> Amount;
    engine::Ref<engine::Text> UnLockText;
    int UnlockStage = -1;
    Item PropType = Item::Hint;

    PropItemState State() const { return state; }
    void UpdateState(PropItemState next);
    // Shows a count and derives the face from it.
    void SetNumber(int num);
    // Applies the unlock rule for the current level.
    void UnLocked();
    // Ends the free presentation.
    void ResetSort();

    void OnEnable() override;
    void Start() override;

    static std::string_view StateName(PropItemState state);

  private:
    void ShowTutorial();
    engine::GameObject* Visual(PropItemState which) const;

    PropItemState state = PropItemState::None;
};

} // namespace game
