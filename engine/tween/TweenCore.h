#pragma once

#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"
#include "engine/tween/TweenTypes.h"

#include <functional>

namespace engine {

// The state every tween and sequence shares: timing, loops, callbacks and play state. The game holds it
// through Tween / Sequence handles; TweenManager owns and steps the running ones. Nested in a sequence a
// tween is driven by its parent only.
//
// Time is kept as (loop, time within the loop); the delay runs once, before the first loop.
class TweenCore {
  public:
    using Callback = std::function<void()>;

    // Positions this close to a loop's end count as the end, so that 60 frames of 1/60 s finish a
    // one-second tween despite float steps.
    static constexpr double kTimeEpsilon = 1e-5;

    explicit TweenCore(double duration);
    virtual ~TweenCore();
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Settings. Timing (delay, loops) is fixed once the tween has started or joined a sequence.
    void SetEase(Ease ease, float overshoot);
    void SetDelay(double seconds);
    void SetLoops(int loops, LoopType type);
    void SetRelative(bool relative) { m_relative = relative; }
    void SetUnscaled(bool unscaled) { m_unscaled = unscaled; }
    void SetAutoKill(bool autoKill) { m_autoKill = autoKill; }
    void SetTarget(TweenTarget target) { m_target = std::move(target); }
    void OnComplete(Callback callback) { m_onComplete = std::move(callback); }
    void OnUpdate(Callback callback) { m_onUpdate = std::move(callback); }
    void OnStepComplete(Callback callback) { m_onStepComplete = std::move(callback); }

    const TweenTarget& Target() const { return m_target; }
    bool Unscaled() const { return m_unscaled; }
    bool IsActive() const;
    bool IsPlaying() const;
    bool IsComplete() const { return m_complete; }
    bool IsNested() const { return m_parent != nullptr; }
    // Has read its start values.
    bool StartedUp() const { return m_started; }
    // Has been played at all (a delay counts).
    bool HasPlayed() const { return m_started || m_ticked; }
    // Seconds played, loops included, delay excluded.
    double Elapsed() const { return m_loop * m_duration + m_loopTime; }
    // All loops, delay excluded; infinite for endless loops.
    double FullDuration() const;
    double LoopDuration() const { return m_duration; }
    double Delay() const { return m_delay; }
    int Loops() const { return m_loops; }
    int CompletedLoops() const { return m_complete ? m_loop + 1 : m_loop; }

    // Control of a root tween (nested ones ignore these and say so in the log).
    // One frame of the root's clock.
    void Tick(double dt);
    void Pause();
    void Play();
    // Kill(true) first jumps to the end and fires OnComplete (not for endless loops).
    void Kill(bool complete);
    // To the end values, OnComplete fires; the callbacks in between are skipped.
    void Complete();
    // To a position (loops included) without firing the callbacks on the way; landing on the end
    // completes the tween.
    void Goto(double time, bool andPlay);
    // Back to the start values, delay included; Restart plays on, Rewind pauses.
    void Restart();
    void Rewind();

    // Sequence internals.
    // Makes this tween a part of parent; false (and logged) when it cannot be.
    bool JoinParent(TweenCore* parent);
    void DetachFromParent();
    // Moves to a position of this tween's own timeline, forward or back.
    void SeekTo(double elapsed, bool fire);
    void RewindToStart();
    // Drops callbacks and getters (and so whatever they capture) of a killed tween.
    virtual void ReleaseCallbacks();

  protected:
    // Captures the start values; runs once, when the tween first plays.
    virtual void Startup() {}
    // Shows the state at time `to` within the current loop (yoyo already folded in); `from` is where
    // the previous call left it.
    virtual void Traverse(double from, double to, bool fire) = 0;
    // The current loop has just become m_loop.
    virtual void BeginLoop() {}
    // Shows the start state again (the position is already back at 0).
    virtual void RewindContent(double from) = 0;

    // Stopped by a kill, a pending operation, a dead target, here or in a parent.
    bool Interrupted();
    bool TargetDead() const { return m_target.Dead(); }
    void Invoke(const Callback& callback);
    // Time within a loop as shown: yoyo plays the odd loops backwards.
    double Shown(double loopTime) const;
    bool PlaysForward(int loop) const { return !(m_loopType == LoopType::Yoyo && loop % 2 == 1); }

    double m_duration;
    Ease m_ease = kDefaultEase;
    float m_overshoot = kDefaultOvershoot;
    LoopType m_loopType = LoopType::Restart;
    bool m_relative = false;
    int m_loop = 0;

  private:
    // Runs body as the tween's own operation; what callbacks asked for meanwhile runs afterwards.
    template <class Body> void Operate(Body body);
    bool EnsureStarted();
    void Forward(double amount, bool fire);
    void SeekBackward(double elapsed);
    void CompleteNow();
    bool Stopped() const;
    bool CheckRoot(const char* operation) const;
    int EffectiveLoops() const;

    double m_delay = 0;
    int m_loops = 1;
    bool m_unscaled = false;
    bool m_autoKill = true;
    TweenTarget m_target;
    Callback m_onComplete;
    Callback m_onUpdate;
    Callback m_onStepComplete;

    double m_delayElapsed = 0;
    double m_loopTime = 0;
    bool m_started = false; // Startup has run
    bool m_ticked = false;  // played by the manager at least once
    bool m_complete = false;
    bool m_playing = true;
    bool m_killed = false;
    bool m_dropped = false; // nested, and its target died: the parent plays on without it
    int m_busy = 0;
    Callback m_deferred; // asked for by a callback while the tween was busy
    TweenCore* m_parent = nullptr;
};

} // namespace engine
