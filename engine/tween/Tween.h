#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/TweenTypes.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Transform;
class TweenCore;

// A handle on a running tween, and the factories that start one:
//     Tween::Move(transform, target, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { ... });
// A tween plays on its own once made (it needs no handle kept) and starts on the next tween update;
// the handle only steers it. Every call on an empty handle, or on a killed tween, does nothing.
// Durations are seconds of game time unless SetUpdate(true). Without SetEase a tween uses kDefaultEase.
class Tween {
  public:
    Tween() = default;
    explicit Tween(std::shared_ptr<TweenCore> core) : m_core(std::move(core)) {}

    // Transform tweens; their target is the transform (for Tweens::Kill and its destruction).
    static Tween Move(Transform* transform, const glm::vec3& end, float duration);
    static Tween MoveX(Transform* transform, float end, float duration);
    static Tween MoveY(Transform* transform, float end, float duration);
    static Tween MoveZ(Transform* transform, float end, float duration);
    static Tween LocalMove(Transform* transform, const glm::vec3& end, float duration);
    static Tween LocalMoveX(Transform* transform, float end, float duration);
    static Tween LocalMoveY(Transform* transform, float end, float duration);
    static Tween LocalMoveZ(Transform* transform, float end, float duration);
    // Local scale.
    static Tween Scale(Transform* transform, const glm::vec3& end, float duration);
    static Tween Scale(Transform* transform, float end, float duration);
    // World rotation to Euler angles in degrees.
    static Tween Rotate(Transform* transform, const glm::vec3& endEuler, float duration,
                        RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* transform, const glm::vec3& endEuler, float duration,
                             RotateMode mode = RotateMode::Fast);
    static Tween RotateQuaternion(Transform* transform, const glm::quat& end, float duration);
    static Tween LocalRotateQuaternion(Transform* transform, const glm::quat& end, float duration);
    // World position through points, from wherever the transform is when the tween starts.
    static Tween Path(Transform* transform, std::vector<glm::vec3> points, float duration,
                      PathType type = PathType::Linear, int resolution = 10);

    // Any value through a getter and a setter. Pass the owner as target: Tweens::Kill finds the tween
    // by it, and an engine object's destruction stops the tween before the setter could touch it.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end,
                    float duration, TweenTarget target = {});
    static Tween To(std::function<glm::vec2()> getter, std::function<void(glm::vec2)> setter,
                    const glm::vec2& end, float duration, TweenTarget target = {});
    static Tween To(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                    const glm::vec3& end, float duration, TweenTarget target = {});
    static Tween To(std::function<glm::vec4()> getter, std::function<void(glm::vec4)> setter,
                    const glm::vec4& end, float duration, TweenTarget target = {});
    static Tween To(std::function<glm::quat()> getter, std::function<void(glm::quat)> setter,
                    const glm::quat& end, float duration, TweenTarget target = {});
    static Tween Path(std::function<glm::vec3()> getter, std::function<void(glm::vec3)> setter,
                      std::vector<glm::vec3> points, float duration, TweenTarget target = {},
                      PathType type = PathType::Linear, int resolution = 10);

    // Settings, chainable. Delay and loops are set before the tween starts or joins a sequence.
    Tween SetEase(Ease ease, float overshoot = kDefaultOvershoot) const;
    Tween SetDelay(float seconds) const;
    // loops -1 repeats for ever (and never completes).
    Tween SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value is an offset from the start value.
    Tween SetRelative(bool relative = true) const;
    // true: plays on real frame time, unaffected by Time::TimeScale.
    Tween SetUpdate(bool independentOfTimeScale) const;
    // false: a completed tween stays alive (for Restart, Goto) until killed.
    Tween SetAutoKill(bool autoKill) const;
    Tween SetTarget(TweenTarget target) const;
    // Once, at the very end of the last loop.
    Tween OnComplete(std::function<void()> callback) const;
    // After every step that moved the tween.
    Tween OnUpdate(std::function<void()> callback) const;
    // At the end of each loop.
    Tween OnStepComplete(std::function<void()> callback) const;

    void Pause() const;
    void Play() const;
    void TogglePause() const;
    // complete: jump to the end values and fire OnComplete first (not for endless loops).
    void Kill(bool complete = false) const;
    // Jump to the end values and fire OnComplete, skipping the callbacks in between.
    void Complete() const;
    // To a time (loops included, delay excluded) without callbacks, paused unless andPlay.
    void Goto(float time, bool andPlay = false) const;
    // Back to the start values and play again, delay included.
    void Restart() const;
    // Back to the start values, paused.
    void Rewind() const;

    // Not killed (a completed tween with auto-kill is killed).
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const;
    // Seconds played, loops included, delay excluded.
    float Elapsed() const;
    // Length of one loop, or of all of them (infinite for endless loops); delay excluded.
    float Duration(bool includeLoops = true) const;
    float Delay() const;
    int Loops() const;
    int CompletedLoops() const;

    // Holds a tween (in whatever state).
    explicit operator bool() const { return m_core != nullptr; }
    bool operator==(const Tween& other) const = default;
    const std::shared_ptr<TweenCore>& Core() const { return m_core; }

  protected:
    std::shared_ptr<TweenCore> m_core;
};

} // namespace engine
