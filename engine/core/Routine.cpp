/*
 * Turns what a routine awaits into a condition that can be polled. The overloads for frames and
 * time capture their start values in a predicate, which is stored in the promise on suspension and
 * holds the routine back until it returns true. A nested routine is stored as the promise's child
 * instead.
 */
#include "engine/core/Routine.h"

#include "engine/core/Time.h"

namespace engine {

Routine RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

// Waits always last at least into the next frame, as a frame-based wait should.
RoutinePromise::Awaiter RoutinePromise::await_transform(NextFrame) {
    const int64_t frame = Time::FrameCount();
    return {this, [frame] { return Time::FrameCount() > frame; }};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(Wait wait) {
    const int64_t frame = Time::FrameCount();
    // The due time is fixed at the await: Wait{2} at game time 10 is due at 12.
    const double due = Time::GameTime() + wait.seconds;
    return {this, [frame, due] { return Time::FrameCount() > frame && Time::GameTime() >= due; }};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(WaitRealtime wait) {
    const int64_t frame = Time::FrameCount();
    const double due = Time::RealtimeSinceStartup() + wait.seconds;
    return {this, [frame, due] { return Time::FrameCount() > frame && Time::RealtimeSinceStartup() >= due; }};
}

RoutinePromise::Awaiter RoutinePromise::await_transform(Until until) {
    return {this, std::move(until.condition)};
}

RoutinePromise::ChildAwaiter RoutinePromise::await_transform(Routine&& nested) {
    // Release passes on ownership of the frame: await_ready destroys it if it has finished,
    // otherwise the awaiting promise keeps it as child.
    auto handle = nested.Release();
    if (handle)
        handle.resume(); // a nested routine starts at once, like a started one
    return {this, handle};
}

bool RoutinePromise::ChildAwaiter::await_ready() noexcept {
    if (!childHandle)
        return true;
    if (childHandle.done()) {
        if (childHandle.promise().error)
            promise->error = childHandle.promise().error;
        childHandle.destroy();
        childHandle = {};
        return true;
    }
    return false;
}

} // namespace engine
