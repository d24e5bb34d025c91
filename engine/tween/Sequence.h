#pragma once

#include "engine/tween/Tween.h"

namespace engine {

class SequenceCore;

// A handle on a tween sequence: a timeline of tweens, intervals and callbacks that plays as one tween.
//     Sequence::Create().Append(Tween::Move(t, a, 0.2f)).Join(Tween::Scale(t, 2, 0.2f)).AppendInterval(0.3f)
// The sequence owns its parts: they play only through it and ignore their own Pause, Kill and the like.
// A part's delay moves its place on the timeline. Parts read their start values when the timeline
// reaches them. Callbacks fire once each time the timeline passes them going forward (a yoyo's return
// fires none); a frame that jumps over several fires them all, in time order. A sequence is built
// before it first plays; later changes are refused. Its ease setting is not used.
class Sequence final : public Tween {
  public:
    Sequence() = default;

    static Sequence Create();

    // At the current end of the timeline.
    Sequence Append(const Tween& tween) const;
    // At the same time as the previously appended, joined or inserted tween.
    Sequence Join(const Tween& tween) const;
    Sequence Insert(float time, const Tween& tween) const;
    // At the start, pushing the rest back by its length.
    Sequence Prepend(const Tween& tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float time, std::function<void()> callback) const;
    Sequence PrependCallback(std::function<void()> callback) const;

    // The chainable settings of Tween, keeping the Sequence type.
    Sequence SetDelay(float seconds) const;
    Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const;
    Sequence SetUpdate(bool independentOfTimeScale) const;
    Sequence SetAutoKill(bool autoKill) const;
    Sequence SetTarget(TweenTarget target) const;
    Sequence OnComplete(std::function<void()> callback) const;
    Sequence OnUpdate(std::function<void()> callback) const;
    Sequence OnStepComplete(std::function<void()> callback) const;

  private:
    explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}
    SequenceCore* Timeline() const;
};

} // namespace engine
