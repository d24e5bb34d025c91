#pragma once

#include "engine/core/Component.h"
#include "game/data/RewardType.h"

#include <glm/glm.hpp>

#include <functional>
#include <map>

namespace engine {
class Animator;
class GameObject;
class RectTransform;
} // namespace engine

namespace game {

// The lucky-gift popup's content: a gift box drops, opens and shows a rolled reward.
class LuckyReward final : public engine::Component {
  public:
    static constexpr float kCoinChance = 0.8f;
    static constexpr float kHintChance = 0.8f;
    // From this level on the gift may hold a shuffle.
    static constexpr int kShuffleLevel = 8;

    static constexpr float kDrop = 180;
    static constexpr float kDropTime = 0.5f;
    static constexpr float kShowWait = 0.8f;
    static constexpr float kRise = 300;
    static constexpr float kRiseTime = 0.3f;
    static constexpr float kShrinkTime = 0.2f;
    static constexpr float kSettleTime = 0.3f;
    static constexpr float kNumberDrop = 200;
    static constexpr float kEndWait = 0.5f;

    // Set in the template. Chest: children "Close" and "LuckyGift" (with an Animator that has a
    // bool "open"). RewardIcon: children "light", "find-icon", "arrange-icon", "gold-icon" and
    // "number" (its text label). Chest and RewardIcon share their parent and anchors.
    engine::Ref<engine::RectTransform> Chest;
    engine::Ref<engine::RectTransform> RewardIcon;
    engine::Ref<engine::RectTransform> Option;
    engine::Ref<engine::Animator> ChestOpen;
    std::function<void()> OnComplete;

    const std::map<RewardType, int>& Reward() const { return reward; }

    // Rolls the reward for the current level.
    void Roll();
    // Rolls and plays the opening sequence.
    void Open();

    void OnEnable() override;
    void OnDisable() override;

  private:
    void CloseBox() const;
    void OpenBox() const;
    void ShowReward() const;
    void Reveal();
    void Settle();
    void Finish();
    engine::GameObject* Child(engine::RectTransform* parent, const char* name) const;
    void KillTweens() const;

    std::map<RewardType, int> reward;
    glm::vec2 m_home{0};
    glm::vec2 m_numberHome{0};
};

} // namespace game
