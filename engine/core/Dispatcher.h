#pragma once

#include "engine/core/Object.h"

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class Component;

// The main-thread queue: actions run on a later frame, after an optional delay in game seconds.
// Posting is thread-safe; running happens once per frame on the main thread.
class Dispatcher {
  public:
    using Action = std::function<void()>;

    // Posts to the running engine's queue.
    static void Post(Action action, double delaySeconds = 0);
    // Posts an action that does nothing once owner has been destroyed.
    static void Post(const Component* owner, Action action, double delaySeconds = 0);

    void Enqueue(Action action, double delaySeconds, std::weak_ptr<const ObjectLife> guard, bool guarded);
    // Runs every action that is due at this game time and was posted before this frame.
    void RunDue(double gameTime, int64_t frame);
    size_t Pending() const;
    void Clear();

  private:
    struct Entry {
        Action action;
        double delay = 0;
        double due = 0;
        int64_t postedFrame = -1; // -1: not yet taken in by the main thread
        std::weak_ptr<const ObjectLife> guard;
        bool guarded = false;
    };

    mutable std::mutex m_incomingMutex;
    std::vector<Entry> m_incoming;
    std::vector<Entry> m_waiting;
};

} // namespace engine
