#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Leaves a state for another when a bool parameter has the given value.
struct AnimatorTransition {
    std::string parameter;
    bool value = true;
    std::string target;
};

// One state of an Animator: a clip, the state that follows when a non-looping clip ends (none:
// it holds its last pose), and the bool transitions out of it.
struct AnimatorState {
    std::string name;
    AnimationClip clip;
    std::string next;
    std::vector<AnimatorTransition> transitions;
    float speed = 1;
};

// Plays named states on its object and its children, on game time (or real time). The clip's events
// go to the AnimatorCallback components on this object, each exactly once as time passes it, also
// when one frame passes several. A disabled Animator is frozen: no time passes and no events fire.
class Animator final : public Component {
  public:
    // Adds a state, replacing one of the same name.
    Animator& AddState(AnimatorState state);
    bool HasState(const std::string& name) const;
    // The state entered at start when nothing has been played.
    const std::string& DefaultState() const { return m_defaultState; }
    void DefaultState(std::string name) { m_defaultState = std::move(name); }

    // Enters a state at a share of its length; its events from there on fire as it plays.
    void Play(const std::string& state, float normalizedTime = 0);
    void SetBool(const std::string& name, bool value) { m_bools[name] = value; }
    // False for a parameter never set.
    bool GetBool(const std::string& name) const;

    // Empty before any state is entered.
    const std::string& CurrentState() const;
    bool IsInState(const std::string& name) const { return CurrentState() == name; }
    // Seconds into the current state (within the current loop for a looping clip).
    float StateTime() const { return m_time; }
    float NormalizedTime() const;
    float Speed() const { return m_speed; }
    void Speed(float speed) { m_speed = speed; }
    // Runs on real time, for animations that play while the game is paused.
    bool UnscaledTime() const { return m_unscaledTime; }
    void UnscaledTime(bool value) { m_unscaledTime = value; }

    // Moves the animation on by seconds (the frame's time, each Update).
    void Advance(float seconds);

    void Start() override;
    void Update() override;

  private:
    int Find(const std::string& name) const;
    void Enter(int index, float time);
    void TakeTransition();
    // Fires the current clip's events in (from, to], or [from, to] right after entering; false when
    // a handler changed the state or froze the animator.
    bool FireEvents(float from, float to);

    std::vector<AnimatorState> m_states;
    std::map<std::string, bool> m_bools;
    std::string m_defaultState;
    int m_current = -1;
    float m_time = 0;
    bool m_fresh = false; // entered and no event range processed yet
    uint64_t m_generation = 0;
    float m_speed = 1;
    bool m_unscaledTime = false;
};

} // namespace engine
