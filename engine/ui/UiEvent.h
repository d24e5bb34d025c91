#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A list of listeners called in the order they were added. Listeners may add or remove listeners
// while it runs; the change applies from the next Invoke.
template <class... Args> class UiEvent {
  public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    uint64_t AddListener(Listener listener) {
        m_listeners.push_back({m_nextId, std::move(listener)});
        return m_nextId++;
    }
    void RemoveListener(uint64_t id) {
        std::erase_if(m_listeners, [id](const Entry& entry) { return entry.id == id; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    size_t ListenerCount() const { return m_listeners.size(); }

    void Invoke(Args... args) const {
        const auto listeners = m_listeners;
        for (const Entry& entry : listeners)
            if (entry.listener)
                entry.listener(args...);
    }

  private:
    struct Entry {
        uint64_t id;
        Listener listener;
    };
    std::vector<Entry> m_listeners;
    uint64_t m_nextId = 1;
};

} // namespace engine
