/*
 * Queues callbacks and runs them later in batches. Enqueue puts each entry in m_incoming under the
 * mutex; RunDue moves those to m_waiting, picks out the ones that are due and calls them.
 */
#include "engine/core/Dispatcher.h"

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

#include <thread>

namespace engine {

void Dispatcher::Post(Action action, double delaySeconds) {
    Runtime::Current().GetDispatcher().Enqueue(std::move(action), delaySeconds, {}, false);
}

void Dispatcher::Post(const Component* owner, Action action, double delaySeconds) {
    // A null owner gives an empty weak_ptr, which counts as expired, so RunDue drops the action
    // instead of running it unguarded.
    Runtime::Current().GetDispatcher().Enqueue(
        std::move(action), delaySeconds, owner ? owner->Life() : std::weak_ptr<const ObjectLife>{}, true);
}

void Dispatcher::Enqueue(Action action, double delaySeconds, std::weak_ptr<const ObjectLife> guard,
                         bool guarded) {
    Entry entry{std::move(action), delaySeconds, 0, -1, std::move(guard), guarded};
    if (Runtime::IsMainThread()) {
        entry.due = Time::GameTime() + delaySeconds;
        entry.postedFrame = Time::FrameCount();
    }
    std::lock_guard lock(m_incomingMutex);
    m_incoming.push_back(std::move(entry));
}

void Dispatcher::RunDue(double gameTime, int64_t frame) {
    {
        std::lock_guard lock(m_incomingMutex);
        for (Entry& entry : m_incoming) {
            if (entry.postedFrame < 0) {
                // Posted from another thread: its delay counts from now.
                entry.due = gameTime + entry.delay;
                // Back-dated so that the check below lets it run in this same frame; an entry
                // posted on the main thread in frame 10 waits for frame 11.
                entry.postedFrame = frame - 1;
            }
            m_waiting.push_back(std::move(entry));
        }
        m_incoming.clear();
    }
    // Actions run from this local list with the mutex released, so one may post again without
    // deadlocking or changing a list being walked.
    std::vector<Entry> due;
    std::erase_if(m_waiting, [&](Entry& entry) {
        if (entry.postedFrame >= frame || entry.due > gameTime)
            return false;
        due.push_back(std::move(entry));
        return true;
    });
    for (Entry& entry : due) {
        if (entry.guarded && entry.guard.expired())
            continue;
        entry.action();
    }
}

size_t Dispatcher::Pending() const {
    std::lock_guard lock(m_incomingMutex);
    return m_incoming.size() + m_waiting.size();
}

void Dispatcher::Clear() {
    std::lock_guard lock(m_incomingMutex);
    m_incoming.clear();
    m_waiting.clear();
}

} // namespace engine
