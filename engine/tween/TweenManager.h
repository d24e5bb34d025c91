#pragma once

#include "engine/core/Runtime.h"
#include "engine/tween/TweenCore.h"

#include <memory>
#include <vector>

namespace engine {

// Owns and plays the running tweens: one per runtime, stepped in the frame's system update (after the
// components and routines).
//
// First frame: a tween made outside the tween update (before a frame, or by a component's Update in
// it) advances by that same frame's delta, so a one-second tween made before runtime.Advance(1.0) ends
// on the 60th frame of 1/60 s. A tween made by a tween callback starts in the next frame's update,
// the frame's time having been spent by the tween that called back.
class TweenManager final : public EngineSystem {
  public:
    TweenManager() = default;
    ~TweenManager() override;

    // The current runtime's manager.
    static TweenManager& Current();

    void Add(std::shared_ptr<TweenCore> tween);
    void Update() override;

    // Root tweens and sequences of a target (parts of sequences are the sequence's business).
    // Each returns how many tweens it touched.
    int Kill(const TweenTarget& target, bool complete);
    int KillAll(bool complete);
    int Complete(const TweenTarget& target);
    int Pause(const TweenTarget& target);
    int Play(const TweenTarget& target);
    bool IsTweening(const TweenTarget& target) const;
    // Live root tweens and sequences, playing or paused.
    int ActiveCount() const;

  private:
    template <class Action> int ForEachOf(const TweenTarget* target, Action action);

    std::vector<std::shared_ptr<TweenCore>> m_tweens;
    std::vector<std::shared_ptr<TweenCore>> m_added; // made during the update, played from the next
    bool m_updating = false;
};

} // namespace engine
