/*
 * Steps a small state machine of clips. Advance first lets one bool transition replace the current
 * state, then walks the clip's time forward, sends the events passed on the way and last writes
 * the pose for the time reached. Enter ties this together: it raises m_generation, by which
 * FireEvents notices that a handler switched state, and sets m_fresh, which makes an event at the
 * exact entry time count. When FireEvents returns false, Advance leaves at once without a pose, so
 * that it does not overwrite the time the handler's state was entered at.
 */
#include "engine/anim/Animator.h"

#include "engine/anim/AnimatorCallback.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kMaxHopsPerFrame = 8;     // end-of-state follow-ups one frame may run through
constexpr int kMaxLoopsPerFrame = 1000; // a tiny looping clip after a long stall
const std::string kNoState;
} // namespace

Animator& Animator::AddState(AnimatorState state) {
    // FireEvents sends events in list order, so the list must be in time order; the stable sort
    // keeps events of equal time in the order they were added.
    std::stable_sort(state.clip.events.begin(), state.clip.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Replacing in place keeps the indices valid, m_current among them.
    if (const int index = Find(state.name); index >= 0)
        m_states[static_cast<size_t>(index)] = std::move(state);
    else
        m_states.push_back(std::move(state));
    return *this;
}

bool Animator::HasState(const std::string& name) const {
    return Find(name) >= 0;
}

int Animator::Find(const std::string& name) const {
    for (size_t i = 0; i < m_states.size(); ++i)
        if (m_states[i].name == name)
            return static_cast<int>(i);
    return -1;
}

void Animator::Play(const std::string& state, float normalizedTime) {
    const int index = Find(state);
    if (index < 0) {
        Log::Warn("Animator on '{}' has no state '{}'", Name(), state);
        return;
    }
    // A share of 0.5 in a 2 s clip enters at 1 s: an event at exactly 1 s still fires, earlier
    // ones do not.
    Enter(index, std::clamp(normalizedTime, 0.0f, 1.0f) * m_states[static_cast<size_t>(index)].clip.length);
}

bool Animator::GetBool(const std::string& name) const {
    auto it = m_bools.find(name);
    return it != m_bools.end() && it->second;
}

const std::string& Animator::CurrentState() const {
    return m_current >= 0 ? m_states[static_cast<size_t>(m_current)].name : kNoState;
}

float Animator::NormalizedTime() const {
    if (m_current < 0)
        return 0;
    const float length = m_states[static_cast<size_t>(m_current)].clip.length;
    // A clip without length counts as finished, which also avoids dividing by zero.
    return length > 0 ? m_time / length : 1.0f;
}

void Animator::Enter(int index, float time) {
    m_current = index;
    m_time = time;
    m_fresh = true;
    // Raised even when the same state is entered again, so a handler that replays its own state is
    // noticed too.
    ++m_generation;
}

void Animator::TakeTransition() {
    if (m_current < 0)
        return;
    for (const AnimatorTransition& transition : m_states[static_cast<size_t>(m_current)].transitions) {
        // A parameter never set reads as false, so a transition waiting for false can be taken
        // right away. The first match in list order wins, and one whose target is unknown or
        // already current does not block those after it.
        if (GetBool(transition.parameter) != transition.value)
            continue;
        if (const int target = Find(transition.target); target >= 0 && target != m_current) {
            Enter(target, 0);
            return;
        }
    }
}

bool Animator::FireEvents(float from, float to) {
    const uint64_t generation = m_generation;
    const bool inclusive = m_fresh;
    // Cleared before any handler runs, so that a handler's Enter can set it again for the new
    // state.
    m_fresh = false;
    // Copied: a handler may replace the state (and with it the event list).
    const std::vector<AnimationEvent> events = m_states[static_cast<size_t>(m_current)].clip.events;
    for (const AnimationEvent& event : events) {
        // Leaving out the start keeps an event from firing twice: one at 0.5 belongs to the step 0
        // to 0.5, not to 0.5 to 1.
        const bool after = inclusive ? event.time >= from : event.time > from;
        if (!after || event.time > to)
            continue;
        for (AnimatorCallback* callback : GetGameObject().GetComponents<AnimatorCallback>())
            callback->AnimatorTrigger(event.text);
        if (generation != m_generation || !IsActiveAndEnabled())
            return false;
    }
    return true;
}

void Animator::Advance(float seconds) {
    TakeTransition();
    if (m_current < 0)
        return;
    float remaining = std::max(0.0f, seconds * m_speed * m_states[static_cast<size_t>(m_current)].speed);
    for (int hop = 0;; ++hop) {
        const AnimatorState& state = m_states[static_cast<size_t>(m_current)];
        const float length = state.clip.length;
        if (state.clip.loop && length > 0) {
            float target = m_time + remaining;
            // With length 1, time 0.9 and 1.3 to go, target is 2.2: the steps are 0.9 to 1, 0 to 1
            // and 0 to 0.2. Landing exactly on the length stays there until the next step.
            for (int loops = 0; target > length && loops < kMaxLoopsPerFrame; ++loops) {
                if (!FireEvents(m_time, length))
                    return;
                target -= length;
                m_time = 0;
                m_fresh = true; // the next round's events at 0 fire too
            }
            // Time still left after the loop cap is dropped.
            target = std::min(target, length);
            if (!FireEvents(m_time, target))
                return;
            m_time = target;
            break;
        }
        const float end = std::min(m_time + remaining, length);
        // Negative until the clip has ended. At 0.8 of a 1 s clip with 0.5 to go, 0.3 is left over
        // for the next state.
        const float leftover = m_time + remaining - length;
        if (!FireEvents(m_time, end))
            return;
        m_time = end;
        const int next = leftover >= 0 && !state.next.empty() ? Find(state.next) : -1;
        // The cap ends the walk when zero-length states follow each other in a circle, as they use
        // up no time.
        if (next < 0 || hop >= kMaxHopsPerFrame)
            break;
        Enter(next, 0);
        remaining = leftover;
    }
    m_states[static_cast<size_t>(m_current)].clip.Apply(GetGameObject(), m_time);
}

void Animator::Start() {
    // A state played before Start is kept.
    if (m_current < 0 && !m_defaultState.empty())
        Play(m_defaultState);
}

void Animator::Update() {
    Advance(m_unscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

} // namespace engine
