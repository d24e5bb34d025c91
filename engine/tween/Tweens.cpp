/*
 * Forwards each call to the current runtime's TweenManager, looked up afresh every time so that no
 * pointer is kept beyond a runtime's life. Without a runtime the calls do nothing and report 0 or
 * false, which lets teardown code use them freely.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
// Null once the runtime is gone (objects' OnDestroy may still kill their tweens then).
TweenManager* Manager() {
    return Runtime::HasCurrent() ? &TweenManager::Current() : nullptr;
}
} // namespace

int Tweens::Kill(const TweenTarget& target, bool complete) {
    TweenManager* manager = Manager();
    return manager ? manager->Kill(target, complete) : 0;
}

int Tweens::KillAll(bool complete) {
    TweenManager* manager = Manager();
    return manager ? manager->KillAll(complete) : 0;
}

int Tweens::Complete(const TweenTarget& target) {
    TweenManager* manager = Manager();
    return manager ? manager->Complete(target) : 0;
}

int Tweens::Pause(const TweenTarget& target) {
    TweenManager* manager = Manager();
    return manager ? manager->Pause(target) : 0;
}

int Tweens::Play(const TweenTarget& target) {
    TweenManager* manager = Manager();
    return manager ? manager->Play(target) : 0;
}

bool Tweens::IsTweening(const TweenTarget& target) {
    TweenManager* manager = Manager();
    // The null test comes first, so a missing manager reads as no tween and is not dereferenced.
    return manager && manager->IsTweening(target);
}

int Tweens::ActiveCount() {
    TweenManager* manager = Manager();
    return manager ? manager->ActiveCount() : 0;
}

} // namespace engine
