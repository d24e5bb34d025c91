/*
 * Keeps the root tweens in a list, ticks each once per update and then drops those that are dead
 * or have become part of a sequence. While the update runs, new tweens wait in m_added, so the
 * list being walked does not change size; they are merged in at the end. Operations by target
 * search both lists, so a tween that is still waiting can be reached as well.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

TweenManager::~TweenManager() {
    // Handles may outlive the runtime: they should read as killed, and hold on to no captures.
    for (auto* list : {&m_tweens, &m_added}) {
        for (const auto& tween : *list) {
            // On a nested tween Kill would only log a warning, as its sequence controls it.
            if (!tween->IsNested())
                tween->Kill(false);
            tween->ReleaseCallbacks();
        }
    }
}

TweenManager& TweenManager::Current() {
    return Runtime::Current().System<TweenManager>();
}

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    if (!tween)
        return;
    (m_updating ? m_added : m_tweens).push_back(std::move(tween));
}

void TweenManager::Update() {
    m_updating = true;
    const float scaled = Time::DeltaTime();
    const float unscaled = Time::UnscaledDeltaTime();
    // By index: callbacks may kill tweens (they are only marked) and add new ones (to m_added).
    for (size_t i = 0; i < m_tweens.size(); ++i) {
        // The copy shares ownership, so the tween outlives its own callbacks. Tick itself passes
        // over paused, killed and nested tweens.
        const std::shared_ptr<TweenCore> tween = m_tweens[i];
        tween->Tick(tween->Unscaled() ? unscaled : scaled);
    }
    m_updating = false;
    std::erase_if(m_tweens, [](const std::shared_ptr<TweenCore>& tween) {
        // Leaves the list with its callbacks intact, since its parent still plays it and they must
        // fire.
        if (tween->IsNested())
            return true;
        if (tween->IsActive())
            return false;
        tween->ReleaseCallbacks();
        return true;
    });
    for (auto& tween : m_added)
        m_tweens.push_back(std::move(tween));
    m_added.clear();
}

template <class Action> int TweenManager::ForEachOf(const TweenTarget* target, Action action) {
    // A snapshot: the actions run callbacks, which may add or kill tweens.
    std::vector<std::shared_ptr<TweenCore>> matches;
    for (const auto* list : {&m_tweens, &m_added})
        for (const auto& tween : *list)
            if (tween->IsActive() && !tween->IsNested() &&
                (!target || (tween->Target() == *target && !tween->Target().Dead())))
                matches.push_back(tween);
    int count = 0;
    // Checked again because an earlier action's callback may have killed this one. The count is of
    // tweens acted on, changed or not: completing an endless tween counts as 1 although it plays
    // on.
    for (const auto& tween : matches) {
        if (!tween->IsActive())
            continue;
        action(*tween);
        ++count;
    }
    return count;
}

int TweenManager::Kill(const TweenTarget& target, bool complete) {
    // An unset target has a null id and would equal that of every tween without a target, so it
    // must match nothing.
    if (!target.IsSet())
        return 0;
    return ForEachOf(&target, [complete](TweenCore& tween) { tween.Kill(complete); });
}

int TweenManager::KillAll(bool complete) {
    return ForEachOf(nullptr, [complete](TweenCore& tween) { tween.Kill(complete); });
}

int TweenManager::Complete(const TweenTarget& target) {
    if (!target.IsSet())
        return 0;
    return ForEachOf(&target, [](TweenCore& tween) { tween.Complete(); });
}

int TweenManager::Pause(const TweenTarget& target) {
    if (!target.IsSet())
        return 0;
    return ForEachOf(&target, [](TweenCore& tween) { tween.Pause(); });
}

int TweenManager::Play(const TweenTarget& target) {
    if (!target.IsSet())
        return 0;
    return ForEachOf(&target, [](TweenCore& tween) { tween.Play(); });
}

bool TweenManager::IsTweening(const TweenTarget& target) const {
    if (!target.IsSet())
        return false;
    // Dead targets are passed over because ids are plain addresses, and a new object may sit where
    // a destroyed one was.
    for (const auto* list : {&m_tweens, &m_added})
        for (const auto& tween : *list)
            if (tween->IsActive() && !tween->IsNested() && tween->Target() == target &&
                !tween->Target().Dead())
                return true;
    return false;
}

int TweenManager::ActiveCount() const {
    int count = 0;
    for (const auto* list : {&m_tweens, &m_added})
        for (const auto& tween : *list)
            if (tween->IsActive() && !tween->IsNested())
                ++count;
    return count;
}

} // namespace engine
