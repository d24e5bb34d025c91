#pragma once

#include "engine/core/Component.h"
#include "engine/resources/Resources.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class Heartbeat;
struct UBusEvent;

// One chest of the home screen: its progress, closed or open look, the burst when it fills and,
// for the star chest, the stars of the level just won flying in. Taps are reported to the home page.
class ChestManager final : public engine::Component {
  public:
    enum class ChestType { LEVEL = 0, REWARD_START = 1 };

    static constexpr int kLevelStep = 10;
    static constexpr int kFlyingStars = 4;
    static constexpr float kExplosionTime = 0.8f;
    static constexpr float kRedrawDelay = 0.05f;
    static constexpr float kBarTween = 0.1f;

    // Set in the scene.
    engine::Ref<engine::Text> title;
    engine::Ref<engine::GameObject> normal;
    engine::Ref<engine::GameObject> Open;
    engine::Ref<engine::GameObject> Explosion;
    engine::Ref<engine::Image> proccess;
    engine::Ref<engine::Image> background;
    ChestType type = ChestType::LEVEL;
    engine::TemplateFactory StarPrefab;
    engine::Ref<engine::RectTransform> starTarget;
    engine::Ref<Heartbeat> heartbeat;
    // Every tap: the chest's type and whether it is open.
    engine::UiEvent<ChestType, bool> OnOpened;

    bool IsOpen() const { return m_isOpen; }
    int Shown() const { return m_shown; }
    int Target() const { return m_target; }
    // The level number (level chest) or the gathered stars (star chest); redraws the chest.
    void Indicator(int value);
    void OnClick();

    void Start() override;

  private:
    void SetLevel(int level);
    void SetRewardStar(int star);
    void FlyStars(int star, int target, int before);
    void ShowOpen(bool open);
    void ShowProgress(int value, int target);
    void PlayExplosion();
    void HandleUbusEvent(const UBusEvent& evt);

    int _indicator = 0;
    bool m_isOpen = false;
    int m_shown = 0;
    int m_target = 0;
};

} // namespace game
