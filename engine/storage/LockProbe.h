#pragma once

#include <atomic>
#include <filesystem>
#include <thread>

namespace engine {

// Watches, on a thread of its own, for another process's lock on an SQLite file to clear, so
// that the main thread never waits on it: it only asks Free() now and then.
class LockProbe {
  public:
    explicit LockProbe(std::filesystem::path file);
    ~LockProbe();
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    // True once a write lock could be taken (and was let go at once).
    bool Free() const { return m_free.load(); }

  private:
    void Run(std::filesystem::path file);

    std::atomic<bool> m_free{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace engine
