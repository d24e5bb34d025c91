#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"
#include "game/data/RewardType.h"
#include "game/home/ChestManager.h"

#include <map>
#include <string>
#include <utility>

namespace engine {
class Animator;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class RewardItem;

// The chest-reward popup's content: an open chest rolls coins and two of one prop, plays its
// opening and lets the player take the reward once, or twice for an advert; a closed chest shows
// what is still missing.
class ChestReward final : public engine::Component {
  public:
    using ChestType = ChestManager::ChestType;

    static constexpr int kPropAmount = 2;
    static constexpr int kFlyingCoins = 10;
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kLateFade = 1.5f;
    static constexpr float kDoubleGrantDelay = 2.0f;
    static constexpr const char* kAdPosition = "Chest";

    // Set in the template.
    engine::Ref<engine::RectTransform> Chest;
    engine::Ref<engine::RectTransform> LevelChest;
    engine::Ref<engine::RectTransform> StarChest;
    engine::Ref<engine::RectTransform> Container;
    engine::Ref<engine::RectTransform> button;
    engine::Ref<engine::GameObject> RewardPanel;
    engine::Ref<engine::GameObject> TipsPanel;
    engine::Ref<engine::Text> TipsTitle;
    engine::Ref<engine::GameObject> TipsLevelChest;
    engine::Ref<engine::GameObject> TipsRewardChest;
    engine::Ref<engine::Text> PopupTitle;
    engine::TemplateFactory CoinPrefab;
    engine::Ref<RewardItem> LeftItem;
    engine::Ref<RewardItem> RightItem;
    engine::Ref<engine::Animator> Animator;

    // The roll of a chest at level: the prop given twice for r in 0 ... 1, and the coins drawn
    // from first up to second (excluded).
    static RewardType RollProp(ChestType type, int level, float r);
    static std::pair<int, int> CoinRange(ChestType type, int level);
    // Adds reward times over to the store and flies its coins to the home screen's counter.
    static void Grant(const std::map<RewardType, int>& reward, int times, const engine::TemplateFactory& coin,
                      engine::GameObject* from);

    bool IsOpen() const { return _isOpen; }
    void IsOpen(bool open);
    void Type(ChestType type);
    const std::map<RewardType, int>& Reward() const { return reward; }

    void AdClaim();
    void Claim();
    void Close();
    // The chest animation's named events.
    void OnAnimation(const std::string& name);

    void Awake() override;
    void OnEnable() override;

  private:
    void Generator(ChestType type);
    void ShowTips(ChestType type);
    void ResetPicture();
    void OpenPicture(bool open) const;
    void ButtonsInteractable(bool value) const;
    void Fade(const char* name, float alpha, float duration, float delay = 0) const;
    void ClosePopup() const;
    void Rewarded(bool watched);
    engine::GameObject* Child(engine::RectTransform* parent, const char* name) const;

    bool _isOpen = false;
    std::map<RewardType, int> reward;
};

} // namespace game
