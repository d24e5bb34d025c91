/*
 * Moves a tween's position through its delay and loops, and turns each move into Traverse calls
 * that a subclass implements. A root tween is moved inside Operate, which counts the running
 * operations in m_busy. When a callback asks for a jump mid-step, the request is parked in
 * m_deferred and replayed once the step has unwound. Forward does the stepping and asks
 * Interrupted after each call that may run callbacks. A nested tween is moved through SeekTo and
 * RewindToStart instead.
 */
#include "engine/tween/TweenCore.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

TweenCore::TweenCore(double duration) : m_duration(std::max(0.0, duration)) {}

TweenCore::~TweenCore() = default;

template <class Body> void TweenCore::Operate(Body body) {
    ++m_busy;
    body();
    --m_busy;
    if (m_busy > 0)
        return;
    // A callback may have asked this tween to complete, restart or jump while it was mid-step;
    // doing that from inside the step would tear it, so it happens now.
    while (m_deferred && !m_killed) {
        // Moved out and cleared before the call, since the operation may fire callbacks that park
        // a new request. There is one slot, so the last request of a step wins: Restart followed
        // by Complete only completes.
        Callback operation = std::move(m_deferred);
        m_deferred = nullptr;
        operation();
    }
    // Tested after the replay, so a Restart asked for in OnComplete clears m_complete first and
    // the tween lives on.
    if (m_complete && m_autoKill)
        m_killed = true;
}

void TweenCore::SetEase(Ease ease, float overshoot) {
    m_ease = ease;
    m_overshoot = overshoot;
}

void TweenCore::SetDelay(double seconds) {
    if (m_started || m_parent) {
        Log::Warn("A tween's delay is set before it starts or joins a sequence; ignored");
        return;
    }
    m_delay = std::max(0.0, seconds);
}

void TweenCore::SetLoops(int loops, LoopType type) {
    if (m_started || m_parent) {
        Log::Warn("A tween's loops are set before it starts or joins a sequence; ignored");
        return;
    }
    // Any negative count is stored as -1, endless; 0 becomes 1.
    m_loops = loops < 0 ? -1 : std::max(1, loops);
    m_loopType = type;
}

bool TweenCore::IsActive() const {
    return !m_killed && (!m_parent || m_parent->IsActive());
}

bool TweenCore::IsPlaying() const {
    if (m_parent)
        return m_parent->IsPlaying();
    return !m_killed && m_playing && !m_complete;
}

double TweenCore::FullDuration() const {
    const int loops = EffectiveLoops();
    return loops < 0 ? std::numeric_limits<double>::infinity() : m_duration * loops;
}

int TweenCore::EffectiveLoops() const {
    // A loop of no length would spin for ever within one frame.
    return m_duration < kTimeEpsilon ? 1 : m_loops;
}

double TweenCore::Shown(double loopTime) const {
    // With yoyo loops of 2 s, 0.5 s into loop 1 is shown as 1.5 s, so an odd loop starts where the
    // even one ended.
    return PlaysForward(m_loop) ? loopTime : m_duration - loopTime;
}

bool TweenCore::Stopped() const {
    // A waiting request counts as a stop, so the running step leaves early and the request gets
    // its turn. A parent's kill or request ends the child's step too.
    return m_killed || m_deferred != nullptr || (m_parent && m_parent->Stopped());
}

bool TweenCore::Interrupted() {
    if (Stopped() || m_dropped)
        return true;
    if (TargetDead()) {
        // Silently: whatever the callbacks would touch is gone with the target.
        if (m_parent)
            m_dropped = true;
        else
            m_killed = true;
        return true;
    }
    return false;
}

void TweenCore::Invoke(const Callback& callback) {
    if (!callback)
        return;
    // A copy, so that the callback may replace itself or kill its tween while it runs.
    Callback call = callback;
    call();
}

bool TweenCore::CheckRoot(const char* operation) const {
    if (!m_parent)
        return true;
    Log::Warn("{} on a tween inside a sequence is ignored; control the sequence", operation);
    return false;
}

bool TweenCore::EnsureStarted() {
    if (m_dropped)
        return false;
    if (TargetDead()) {
        if (m_parent)
            m_dropped = true;
        else
            m_killed = true;
        return false;
    }
    if (!m_started) {
        // Not reset by a rewind: the start values are read once, and a restart reuses them.
        m_started = true;
        Startup();
    }
    return true;
}

void TweenCore::Forward(double amount, bool fire) {
    if (!EnsureStarted() || m_complete)
        return;
    const int loops = EffectiveLoops();
    double left = std::max(0.0, amount);
    // With 1 s loops, three of them, Forward(2.25) from 0 spends 1 s on loop 0 and 1 s on loop 1,
    // then leaves m_loop at 2 and m_loopTime at 0.25. A tween of zero length reaches its end at
    // once, even for an amount of 0.
    for (;;) {
        const double room = m_duration - m_loopTime;
        const double from = Shown(m_loopTime);
        if (left < room - kTimeEpsilon) {
            m_loopTime += left;
            Traverse(from, Shown(m_loopTime), fire);
            if (Interrupted())
                return;
            break;
        }
        left -= room;
        m_loopTime = m_duration;
        Traverse(from, Shown(m_loopTime), fire);
        if (Interrupted())
            return;
        const bool last = loops >= 0 && m_loop + 1 >= loops;
        if (fire) {
            Invoke(m_onStepComplete);
            if (Interrupted())
                return;
        }
        // The last loop keeps m_loop as it is and m_loopTime at m_duration, so Elapsed gives the
        // full length and SeekBackward can step back within that loop.
        if (last) {
            m_complete = true;
            break;
        }
        ++m_loop;
        m_loopTime = 0;
        BeginLoop();
        if (Interrupted())
            return;
    }
    if (fire) {
        Invoke(m_onUpdate);
        if (Interrupted())
            return;
        if (m_complete)
            Invoke(m_onComplete);
    }
}

void TweenCore::SeekBackward(double elapsed) {
    if (!m_started || m_dropped || TargetDead())
        return;
    m_complete = false;
    // With 1 s loops and m_loop at 2, seeking from 2.75 to 2.25 stays within the loop, while 1.5
    // lies before loopStart and is replayed from 0.
    const double loopStart = m_loop * m_duration;
    if (elapsed >= loopStart) {
        const double from = Shown(m_loopTime);
        m_loopTime = elapsed - loopStart;
        Traverse(from, Shown(m_loopTime), false);
        return;
    }
    // Into an earlier loop: replaying from the start keeps a sequence's parts consistent.
    RewindToStart();
    Forward(elapsed, false);
}

void TweenCore::SeekTo(double elapsed, bool fire) {
    // An unstarted tween goes through Forward even for a distance of 0, which runs Startup and
    // shows its first state.
    if (!m_started || elapsed > Elapsed())
        Forward(elapsed - Elapsed(), fire);
    else if (elapsed < Elapsed())
        SeekBackward(elapsed);
}

void TweenCore::RewindToStart() {
    // Read before m_loop is reset, because the direction of a yoyo loop depends on it.
    const double from = Shown(m_loopTime);
    m_loop = 0;
    m_loopTime = 0;
    m_complete = false;
    if (m_started && !m_dropped && !TargetDead())
        RewindContent(from);
}

void TweenCore::Tick(double dt) {
    if (m_killed || m_parent || !m_playing || m_complete)
        return;
    if (TargetDead()) {
        m_killed = true;
        return;
    }
    m_ticked = true;
    Operate([&] {
        double left = dt;
        // With a delay of 0.5 and steps of 0.3, the first step is all delay; the second brings the
        // sum to 0.6 and hands the remaining 0.1 to Forward. The return leaves only the lambda, so
        // Operate still finishes its own work.
        if (m_delayElapsed < m_delay) {
            m_delayElapsed += left;
            if (m_delayElapsed + kTimeEpsilon < m_delay)
                return;
            left = std::max(0.0, m_delayElapsed - m_delay);
            m_delayElapsed = m_delay;
        }
        Forward(left, true);
    });
}

void TweenCore::Pause() {
    if (CheckRoot("Pause"))
        m_playing = false;
}

void TweenCore::Play() {
    if (CheckRoot("Play"))
        m_playing = true;
}

void TweenCore::CompleteNow() {
    // An endless tween has no end to jump to: the infinite amount below would keep Forward looping
    // for ever.
    if (m_killed || m_complete || EffectiveLoops() < 0)
        return;
    Operate([&] {
        m_delayElapsed = m_delay;
        Forward(std::numeric_limits<double>::infinity(), false);
        if (m_complete && !Interrupted())
            Invoke(m_onComplete);
    });
}

void TweenCore::Kill(bool complete) {
    if (m_killed || !CheckRoot("Kill"))
        return;
    if (complete && !m_complete && EffectiveLoops() >= 0) {
        // Only the completing kill has to wait for the step; a plain one just sets m_killed, which
        // Interrupted notices.
        if (m_busy > 0) {
            m_deferred = [this] { Kill(true); };
            return;
        }
        CompleteNow();
    }
    m_killed = true;
}

void TweenCore::Complete() {
    if (m_killed || !CheckRoot("Complete"))
        return;
    if (m_busy > 0) {
        m_deferred = [this] { Complete(); };
        return;
    }
    CompleteNow();
}

void TweenCore::Goto(double time, bool andPlay) {
    if (m_killed || !CheckRoot("Goto"))
        return;
    if (m_busy > 0) {
        m_deferred = [this, time, andPlay] { Goto(time, andPlay); };
        return;
    }
    Operate([&] {
        m_delayElapsed = m_delay;
        const double target = std::clamp(time, 0.0, FullDuration());
        // Lets OnComplete fire only when this jump reaches the end, not when the tween was already
        // there.
        const bool wasComplete = m_complete;
        SeekTo(target, false);
        m_playing = andPlay;
        if (m_complete && !wasComplete && !Interrupted())
            Invoke(m_onComplete);
    });
}

void TweenCore::Restart() {
    if (m_killed || !CheckRoot("Restart"))
        return;
    if (m_busy > 0) {
        m_deferred = [this] { Restart(); };
        return;
    }
    Operate([&] {
        RewindToStart();
        m_delayElapsed = 0;
        m_playing = true;
    });
}

void TweenCore::Rewind() {
    if (m_killed || !CheckRoot("Rewind"))
        return;
    if (m_busy > 0) {
        m_deferred = [this] { Rewind(); };
        return;
    }
    Operate([&] {
        RewindToStart();
        m_delayElapsed = 0;
        m_playing = false;
    });
}

bool TweenCore::JoinParent(TweenCore* parent) {
    const char* problem = nullptr;
    if (m_killed)
        problem = "it has been killed";
    else if (m_parent)
        problem = "it is already in a sequence";
    else if (m_started || m_ticked)
        problem = "it has already started playing";
    // Walks up from the new parent, so a cycle over several levels is found too; it would make
    // IsActive recurse without end.
    for (const TweenCore* p = parent; p && !problem; p = p->m_parent)
        if (p == this)
            problem = "it would contain itself";
    if (problem) {
        Log::Error("A tween cannot go into the sequence: {}", problem);
        return false;
    }
    m_parent = parent;
    if (m_loops < 0) {
        Log::Warn("An endlessly looping tween inside a sequence plays one loop");
        m_loops = 1;
    }
    // The parent turns the delay into the tween's place on its timeline.
    m_delay = 0;
    m_delayElapsed = 0;
    m_playing = true;
    return true;
}

void TweenCore::DetachFromParent() {
    m_parent = nullptr;
    m_killed = true;
}

void TweenCore::ReleaseCallbacks() {
    m_onComplete = nullptr;
    m_onUpdate = nullptr;
    m_onStepComplete = nullptr;
    m_deferred = nullptr;
}

} // namespace engine
