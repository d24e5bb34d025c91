#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class ButtonStateManager;

// The star-reward popup's content: the stars won, taken as they are or multiplied by the running
// multiplier for a rewarded advert. The stars go to the star chest.
class MultiReward final : public engine::Component {
  public:
    static constexpr const char* kAdPosition = "MulitReward";
    static constexpr const char* kGameType = "default";
    // Seconds between the tap and the advert, and between the last star landing and the close.
    static constexpr float kAdDelay = 0.5f;
    static constexpr float kCloseDelay = 0.4f;
    static constexpr int kFlyingStars = 10;
    static constexpr const char* kDoublePath = "PopupBorder/Double";

    // Set in the template.
    engine::Ref<engine::Text> StarQuatity;
    engine::Ref<engine::GameObject> SpecialHint;
    engine::Ref<engine::GameObject> AdRemove;
    engine::Ref<engine::GameObject> Effects;
    // Carries the multiplier animation (Animator) and its event relay (AnimatorCallback).
    engine::Ref<engine::GameObject> Gamification;
    engine::Ref<engine::Text> MultipleText;
    engine::TemplateFactory startPrefab;
    engine::Ref<engine::RectTransform> starTarget;
    engine::Ref<engine::Button> ClaimButton;
    engine::Ref<engine::Button> AdClaimButton;

    // Buys a product by name and answers whether it was bought. Unset: no purchase is possible yet
    // and every attempt answers false.
    std::function<void(const std::string& product, std::function<void(bool)> done)> Purchase;

    int multiple = 2;

    int StarReward() const { return starReward; }
    void StarReward(int stars);

    void Claim();
    void AdClaim();
    void SpecialHintClick();
    void AdRemoveClick();
    void RemoveAds(ButtonStateManager& state);
    // An animation event of the multiplier: a whole number.
    void OnMultiple(const std::string& text);

    void OnEnable() override;
    void Start() override;

  private:
    void Interactable(bool value) const;
    void Animate(bool play) const;
    void Rewarded(bool watched);
    void PreloadCurrentLevel();

    int starReward = 0;
};

} // namespace game
