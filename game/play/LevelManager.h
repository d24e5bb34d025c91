#pragma once

#include "engine/core/Component.h"
#include "game/services/PopupWidget.h"

#include <functional>

namespace engine {
class GameObject;
}

namespace game {

class CountDown;
class ExtraTime;
class GoalManager;
class LevelEntity;
class PopupMananger;
struct UBusEvent;

// Runs the level scene from start to end: the start, all goals done (stars, fireworks, the star
// reward, the next stage, home), the time-out (retry, revive, give up), the pause popup and the
// checkpoint taken when the application goes to the background. It talks to popups only through
// the popup manager's three callbacks.
class LevelManager final : public engine::Component {
  public:
    // Firework sounds after the clearance, and when the star reward opens.
    static constexpr double kShootTimes[] = {0.8, 0.9, 1.0, 1.1};
    static constexpr double kRewardDelay = 1.3;
    static constexpr float kAddedSeconds = 60;
    static constexpr int kAdvertCoins = 10;

    // Set in the scene.
    engine::Ref<LevelEntity> levelEntity;
    engine::Ref<PopupMananger> popupMananger;
    engine::Ref<CountDown> countDown;
    engine::Ref<engine::GameObject> finishedEffect;
    engine::Ref<GoalManager> goalManager;
    engine::Ref<ExtraTime> extraTime;

    // Gives the store's current level to the level entity and sets the timer up for it.
    void SetLevel();
    // The pause button.
    void OnPause();
    // Uses a life, unless unlimited lives run; at full lives the regeneration clock starts first.
    static void ConsumeLife();

    void HandleChecked(PopupWidget widget, engine::GameObject* popup);
    void HandleCanle(PopupWidget widget, engine::GameObject* popup);
    void HandleClose(PopupWidget widget, engine::GameObject* popup);
    void HandleUbusEvent(const UBusEvent& evt);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

  private:
    void HandleFinished();
    void PracticeFinished();
    // The practice's end panel: won, or out of time.
    void OpenPracticeEnd(bool won);
    void HandleTimeOut();
    void Fireworks();
    // Shows the rewarded advert named by the popup; granted runs only when it was watched through.
    // With none ready, the popup's button at path shows it is loading.
    void RewardedAdvert(PopupWidget widget, engine::GameObject* popup, const char* button,
                        std::function<void(LevelManager&)> granted);
    void ReviveByAdvert(engine::GameObject* popup);
    void DoubleByAdvert(engine::GameObject* popup);
    void AddBonusStars(int stars);
    void Finish();
    // Opens a popup; a scene without its template logs the fault and carries on.
    engine::GameObject* Open(PopupWidget widget, bool animation = true);
    void Hide(PopupWidget widget);
    static void SetLoading(engine::GameObject* popup, const char* path);

    bool m_practiceDone = false;
};

} // namespace game
