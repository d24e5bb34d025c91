#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class LockProbe;

// Integer and text settings kept in an SQLite file. Writes are visible to reads at once and
// reach the disk in one transaction at Flush() or on destruction. A corrupt file is moved aside
// (never deleted) and a fresh store starts with defaults.
class SettingsStore {
  public:
    // Creates missing folders. Never fails: falls back to a memory-only store and logs why.
    static std::unique_ptr<SettingsStore> Open(const std::filesystem::path& file);
    static std::unique_ptr<SettingsStore> InMemory();

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // A key that is missing or holds the other kind of value reads as the default.
    std::int64_t GetInt(std::string_view key, std::int64_t defaultValue = 0) const;
    void SetInt(std::string_view key, std::int64_t value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes pending changes in one transaction; on failure they stay pending and it says so.
    // While a FlushHold is alive it writes nothing and answers true; the hold's end flushes.
    bool Flush();

    // Makes every write until it ends reach the disk in one transaction, all or nothing, even
    // where the code in between flushes after each write.
    class FlushHold {
      public:
        explicit FlushHold(SettingsStore& store) : m_store(store) { ++m_store.m_holds; }
        ~FlushHold() {
            if (--m_store.m_holds == 0)
                m_store.Flush();
        }
        FlushHold(const FlushHold&) = delete;
        FlushHold& operator=(const FlushHold&) = delete;

      private:
        SettingsStore& m_store;
    };
    // Why the last flush failed; empty after one that succeeded.
    const std::string& LastError() const { return m_lastError; }
    // While another process locks the file, a flush fails at once (a thread of its own watches
    // the lock). Call this once a frame: it flushes what is pending as soon as the lock is gone,
    // and is free otherwise. True when it wrote.
    bool RetryPending();

    // False when running in memory only (nothing reaches the disk).
    bool Persistent() const { return m_db != nullptr; }
    const std::filesystem::path& File() const { return m_file; }

  private:
    using Value = std::variant<std::int64_t, std::string>;

    SettingsStore() = default;
    void Put(std::string_view key, std::optional<Value> value);

    sqlite3* m_db = nullptr;
    std::filesystem::path m_file;
    std::map<std::string, Value, std::less<>> m_values;
    // Changes not yet on disk; an empty optional marks a deletion.
    std::map<std::string, std::optional<Value>, std::less<>> m_pending;
    bool m_pendingDeleteAll = false;
    int m_holds = 0;
    std::string m_lastError;
    std::unique_ptr<LockProbe> m_lockProbe; // set while the file is locked by another process
};

} // namespace engine
