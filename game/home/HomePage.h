#pragma once

#include "engine/core/Component.h"
#include "game/home/ChestManager.h"
#include "game/services/PopupWidget.h"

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
class ChestReward;
class LuckyReward;
class PopupMananger;
struct UBusEvent;

// The home screen's controller: shows the level, starts it (from level 5 only with a life or
// unlimited lives), opens the home popups by name and reacts to their outcome.
class HomePage final : public engine::Component {
  public:
    static constexpr int kLifeFromStage = 5;

    // Set in the scene.
    engine::Ref<PopupMananger> popupMananger;
    engine::Ref<engine::Text> level;
    engine::Ref<ChestManager> LevelChest;
    engine::Ref<ChestManager> StarChest;
    engine::Ref<game::ChestReward> ChestReward;
    engine::Ref<engine::RectTransform> CoinTarget;
    engine::Ref<engine::Button> StartButton;
    // Shown while the limited-time offer runs, and while adverts can still be removed.
    engine::Ref<engine::GameObject> SpecialHint;
    engine::Ref<engine::GameObject> AdsRemove;
    // Buys a product; empty until the store is connected (then the button only restores).
    std::function<void(const std::string& product, std::function<void(bool)> done)> Purchase;

    void OnStart();
    // "getmorelife", "setting", "multiReward", "store", "failed", "limitOffer", "practice"; others do
    // nothing.
    void Popup(const std::string& widgit);

    // "10", "20", "40", "80", "next", "back", "next5", "back5": jumps to that level (tests).
    void SetLevel(const std::string& type);
    void OnChestOpened(ChestManager::ChestType type, bool open);
    void RemoveAds(ButtonStateManager& state);
    void RefreshMarkers();

    void HandleClose(PopupWidget widget, engine::GameObject* popup);
    void HandleChecked(PopupWidget widget, engine::GameObject* popup);
    void HandleCancle(PopupWidget widget, engine::GameObject* popup);
    void HandleUbusEvent(const UBusEvent& evt);

    void Awake() override;
    void Start() override;
    void OnEnable() override;

  private:
    engine::GameObject* Open(PopupWidget widget, bool animation = true);
    void StartLevel();
    // The booster choice before a level, with its close button.
    void OpenBoosters();
    void EnableStart();
    void OfferLuckyGift();
    // The lives popup was opened by the start button: the level follows once lives come.
    bool m_startPending = false;
    void OpenLuckyGift(LuckyReward& lucky);
    void RedrawProgress(int levelChest);

    // The level the level chest first shows.
    int m_levelChestShown = 1;
};

} // namespace game
