/*
 * Keeps a list of tweens and callbacks sorted by start time, and plays it by turning the
 * sequence's time into a local time for each part. The building calls first ask Editable, then
 * make a part that Add sorts in while growing m_duration. During play, Traverse seeks the tweens
 * and runs the callbacks, while BeginLoop and RewindContent reset them. The fired flags keep a
 * callback from running twice in one forward pass.
 */
#include "engine/tween/SequenceCore.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace engine {

SequenceCore::SequenceCore() : TweenCore(0) {}

// A handle can keep a part alive longer than the sequence, so each tween is told that its parent
// is going.
SequenceCore::~SequenceCore() {
    for (Part& part : m_parts)
        if (part.tween)
            part.tween->DetachFromParent();
}

// The check also keeps m_parts fixed during play: an insert made by a callback would invalidate
// the iterators of the loop in Traverse.
bool SequenceCore::Editable(const char* operation) const {
    if (!IsActive() || HasPlayed() || IsNested()) {
        Log::Error("{} on a sequence that has started, been nested or been killed is ignored", operation);
        return false;
    }
    return true;
}

void SequenceCore::Add(Part part) {
    m_duration = std::max(m_duration, part.start + part.length);
    // upper_bound lands behind parts with an equal start: among starts 0, 1, 1, 3 a new 1 goes to
    // index 3.
    auto at = std::upper_bound(m_parts.begin(), m_parts.end(), part.start,
                               [](double start, const Part& p) { return start < p.start; });
    m_parts.insert(at, std::move(part));
}

bool SequenceCore::Place(double time, const std::shared_ptr<TweenCore>& tween) {
    if (!tween) // a factory that failed has said why already
        return false;
    const double delay = tween->Delay();
    if (!tween->JoinParent(this))
        return false;
    Part part;
    part.start = std::max(0.0, time) + delay;
    part.length = tween->FullDuration();
    part.tween = tween;
    // Kept without the delay, so that a later Join does not inherit it: time 2 with delay 0.5
    // gives part.start 2.5 but m_lastPlaced 2.
    m_lastPlaced = std::max(0.0, time);
    Add(std::move(part));
    return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
    return Editable("Append") && Place(m_duration, tween);
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
    return Editable("Join") && Place(m_lastPlaced, tween);
}

bool SequenceCore::Insert(double time, const std::shared_ptr<TweenCore>& tween) {
    return Editable("Insert") && Place(time, tween);
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
    if (!Editable("Prepend") || !tween)
        return false;
    const double length = tween->Delay() + tween->FullDuration();
    if (!tween->JoinParent(this))
        return false;
    // Shifting waits until JoinParent has agreed, so a refused tween leaves the timeline as it
    // was. A delay of 0.5 and a duration of 2 move the others by 2.5 and start this part at 0.5.
    Shift(length);
    Part part;
    part.start = length - tween->FullDuration();
    part.length = tween->FullDuration();
    part.tween = tween;
    m_lastPlaced = 0;
    Add(std::move(part));
    return true;
}

void SequenceCore::Shift(double seconds) {
    for (Part& part : m_parts)
        part.start += seconds;
    m_duration += seconds;
    m_lastPlaced += seconds;
}

bool SequenceCore::AppendInterval(double seconds) {
    if (!Editable("AppendInterval"))
        return false;
    // A gap needs no part: the next Append starts at the larger m_duration. Negative seconds count
    // as 0.
    m_duration += std::max(0.0, seconds);
    return true;
}

bool SequenceCore::PrependInterval(double seconds) {
    if (!Editable("PrependInterval"))
        return false;
    Shift(std::max(0.0, seconds));
    return true;
}

// A callback is a part of zero length. It leaves m_lastPlaced alone, so a Join after it still
// lines up with the last tween placed.
bool SequenceCore::InsertCallback(double time, Callback callback) {
    if (!Editable("InsertCallback"))
        return false;
    Part part;
    part.start = std::max(0.0, time);
    part.callback = std::move(callback);
    Add(std::move(part));
    return true;
}

bool SequenceCore::AppendCallback(Callback callback) {
    return InsertCallback(m_duration, std::move(callback));
}

bool SequenceCore::PrependCallback(Callback callback) {
    return InsertCallback(0, std::move(callback));
}

void SequenceCore::Traverse(double from, double to, bool fire) {
    if (to >= from) {
        // Parts are visited in start order and moved on from their own state, so a traversal cut short
        // by a callback is finished correctly by the next one.
        for (Part& part : m_parts) {
            if (part.start > to + kTimeEpsilon)
                break;
            if (part.tween) {
                // For a part with start 1 and length 2, to = 2.5 seeks to 1.5 and to = 5 holds it
                // at its end, 2.
                part.tween->SeekTo(std::clamp(to - part.start, 0.0, part.length), fire);
            } else if (!part.fired) {
                // Marked before the call, and also when fire is false, so callbacks passed
                // silently do not run later in the same pass.
                part.fired = true;
                if (fire)
                    Invoke(part.callback);
            }
            if (Interrupted())
                return;
        }
        return;
    }
    // Backwards (a yoyo's return): parts are shown in reverse and callbacks stay silent.
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) {
        Part& part = *it;
        if (part.tween) {
            // A tween that has not started has changed nothing, so there is nothing to take back.
            if (part.tween->StartedUp())
                part.tween->SeekTo(std::clamp(to - part.start, 0.0, part.length), false);
        } else if (part.start > to + kTimeEpsilon) {
            // Rearms callbacks the timeline has moved back past. One at time 0 never meets this
            // test; BeginLoop rearms it.
            part.fired = false;
        }
    }
}

void SequenceCore::RewindParts() {
    // Latest first, so that the earliest part's start value is what stays.
    for (auto it = m_parts.rbegin(); it != m_parts.rend(); ++it) {
        if (it->tween)
            it->tween->RewindToStart();
        it->fired = false;
    }
}

// A yoyo pass carries on from where the last one ended, so its tweens stay put and only a forward
// pass rearms the callbacks. Other loop types put every part back to its start.
void SequenceCore::BeginLoop() {
    if (m_loopType == LoopType::Yoyo) {
        if (PlaysForward(m_loop))
            for (Part& part : m_parts)
                part.fired = false;
        return;
    }
    RewindParts();
}

void SequenceCore::RewindContent(double /*from*/) {
    RewindParts();
}

void SequenceCore::ReleaseCallbacks() {
    TweenCore::ReleaseCallbacks();
    for (Part& part : m_parts) {
        if (part.tween) {
            part.tween->DetachFromParent();
            part.tween->ReleaseCallbacks();
        }
    }
    // A callback that captures a handle on this sequence would keep it alive through itself;
    // dropping the parts breaks that circle.
    m_parts.clear();
}

} // namespace engine
