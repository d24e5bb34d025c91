#pragma once

#include "engine/core/Component.h"
#include "engine/core/Pool.h"
#include "engine/tween/Sequence.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <string>

namespace engine {
class GameObject;
class RectTransform;
class Text;
} // namespace engine

namespace game {

class Sound;
struct UBusEvent;

// The level timer: counts the time left down by frame time, warns at 30 and 10 seconds, reports the
// time-out and, at a cleared level, turns the time left into stars.
class CountDown final : public engine::Component {
  public:
    // Builds the timer (clock icon, label, add-time effect) into a canvas object, anchored at the
    // top of it; stars of the clearance fly to starTarget.
    static CountDown* Build(engine::GameObject& canvas, engine::RectTransform* starTarget = nullptr);

    // "mm:ss" of the time left, rounded to the nearest second (halves to even).
    static std::string Format(float seconds);

    static constexpr float kWarning = 30;
    static constexpr float kLastWarning = 10;
    static constexpr float kSecondsPerStar = 30;

    // Set in the scene.
    engine::Ref<engine::Text> timeText;
    engine::Ref<engine::GameObject> AddCollected;
    engine::Pool::Factory rewardStar;
    engine::Ref<engine::RectTransform> StarTarget;
    engine::Ref<engine::RectTransform> Icon;

    std::function<void()> OnTimeOut;
    std::shared_ptr<Sound> ClockSound;
    engine::Sequence sequence;
    glm::vec4 textColor{1};
    glm::vec4 warningColor{0.9882353f, 0, 0, 1};

    float Duration() const { return _duration; }
    void Duration(float seconds);
    bool Stop() const { return _stop; }
    void Stop(bool stop);
    bool Freeze() const { return _freeze; }
    void Freeze(bool freeze);

    void Show();
    void Hide();
    bool IsShowing() const;
    void Reset();
    // Turns the time left into stars (one per full 30 s) and calls callback when they have left.
    void Clearance(std::function<void()> callback);

    void HandleUbusEvent(const UBusEvent& evt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void ShowTime();
    void Warning(int flashes);
    void EndWarning();
    engine::Routine AddTime(int steps);

    float _duration = 0;
    bool _stop = false;
    bool _freeze = false;
};

} // namespace game
