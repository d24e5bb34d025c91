#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/resources/Resources.h"

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

class ButtonStateManager;

// The shop's free coins: 10 coins for a rewarded advert, 10 times; once all are taken they come
// back a day after the first claim of the window, with the time left shown meanwhile.
class AdsFreeCoinButton final : public engine::Component {
  public:
    static constexpr const char* kAdPosition = "store";
    static constexpr int kCoins = 10;
    static constexpr int kFlyingCoins = 10;

    // Set in the template.
    engine::Ref<engine::GameObject> Normal;
    engine::Ref<engine::GameObject> Disable;
    engine::Ref<engine::Text> number;
    engine::Ref<engine::Text> Timer;
    engine::TemplateFactory CoinPrefab;

    // Bound to the button, with the button's own look.
    void AdReward(ButtonStateManager& state);
    // Shows the looks for the stored count; at 0 it starts the countdown.
    void Refresh();
    // One tick of the countdown: the time left, or the claims back once the day has passed.
    // False when the window is over.
    bool CountDownStep();

    void OnEnable() override;
    void OnDisable() override;

  private:
    // Adds the coins and uses up one claim; the claims left.
    static int Grant();
    void Rewarded(int count);
    void StopCountDown();
    engine::Routine CountDown();

    engine::RoutineHandle m_countDown{};
    bool m_counting = false;
};

} // namespace game
