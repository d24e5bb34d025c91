/*
 * Passes the calls on a sequence handle to the SequenceCore behind it. Create registers a new core
 * with the current TweenManager; the building calls then hand over tweens, gaps and callbacks, and
 * the settings go through their Tween versions. The chainable calls return a copy of the handle
 * that shares the core, so a whole chain edits one timeline. On an empty handle the building calls
 * change nothing.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Sequence Sequence::Create() {
    auto core = std::make_shared<SequenceCore>();
    TweenManager::Current().Add(core);
    return Sequence(core);
}

// The cast holds because Create gives a sequence its core through the private constructor, and
// that core is a SequenceCore.
SequenceCore* Sequence::Timeline() const {
    return static_cast<SequenceCore*>(m_core.get());
}

Sequence Sequence::Append(const Tween& tween) const {
    // The timeline's result is dropped, so a refused tween leaves the chain usable.
    if (m_core)
        Timeline()->Append(tween.Core());
    return *this;
}

Sequence Sequence::Join(const Tween& tween) const {
    if (m_core)
        Timeline()->Join(tween.Core());
    return *this;
}

// The tween's own delay is added to time: Insert(1, tween) with a delay of 0.5 starts it at 1.5.
Sequence Sequence::Insert(float time, const Tween& tween) const {
    if (m_core)
        Timeline()->Insert(time, tween.Core());
    return *this;
}

Sequence Sequence::Prepend(const Tween& tween) const {
    if (m_core)
        Timeline()->Prepend(tween.Core());
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    if (m_core)
        Timeline()->AppendInterval(seconds);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    if (m_core)
        Timeline()->PrependInterval(seconds);
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> callback) const {
    if (m_core)
        Timeline()->AppendCallback(std::move(callback));
    return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> callback) const {
    if (m_core)
        Timeline()->InsertCallback(time, std::move(callback));
    return *this;
}

Sequence Sequence::PrependCallback(std::function<void()> callback) const {
    if (m_core)
        Timeline()->PrependCallback(std::move(callback));
    return *this;
}

Sequence Sequence::SetDelay(float seconds) const {
    // The setting lands in the shared core, so the plain Tween returned here can be dropped.
    Tween::SetDelay(seconds);
    return *this;
}

Sequence Sequence::SetLoops(int loops, LoopType type) const {
    Tween::SetLoops(loops, type);
    return *this;
}

Sequence Sequence::SetUpdate(bool independentOfTimeScale) const {
    Tween::SetUpdate(independentOfTimeScale);
    return *this;
}

Sequence Sequence::SetAutoKill(bool autoKill) const {
    Tween::SetAutoKill(autoKill);
    return *this;
}

Sequence Sequence::SetTarget(TweenTarget target) const {
    Tween::SetTarget(std::move(target));
    return *this;
}

Sequence Sequence::OnComplete(std::function<void()> callback) const {
    Tween::OnComplete(std::move(callback));
    return *this;
}

Sequence Sequence::OnUpdate(std::function<void()> callback) const {
    Tween::OnUpdate(std::move(callback));
    return *this;
}

Sequence Sequence::OnStepComplete(std::function<void()> callback) const {
    Tween::OnStepComplete(std::move(callback));
    return *this;
}

} // namespace engine
