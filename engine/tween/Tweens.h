#pragma once

#include "engine/tween/TweenTarget.h"

namespace engine {

// Operations on every running tween of a target, through the current runtime's TweenManager.
// They reach root tweens and sequences, not the parts inside a sequence; each returns how many
// tweens it touched.
class Tweens {
  public:
    // complete: each jumps to its end values and fires OnComplete first.
    static int Kill(const TweenTarget& target, bool complete = false);
    static int KillAll(bool complete = false);
    static int Complete(const TweenTarget& target);
    static int Pause(const TweenTarget& target);
    static int Play(const TweenTarget& target);
    // A live tween (playing or paused) has this target.
    static bool IsTweening(const TweenTarget& target);
    // Live root tweens and sequences.
    static int ActiveCount();
};

} // namespace engine
