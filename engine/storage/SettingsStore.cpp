/*
 * Answers reads from a map in memory and queues changes in a second map, which Flush replays into
 * SQLite in one transaction. Open fills the first map from the table; a corrupt file is moved
 * aside and opening is tried once more, and if no database can be used m_db stays null and flushes
 * merely drop the queue. A failed flush keeps its queue, and when a lock was the cause it starts a
 * LockProbe that makes later flushes return early until the lock clears. Database failures travel
 * as StoreError, whose flags choose the recovery.
 */
#include "engine/storage/SettingsStore.h"

#include "engine/storage/LockProbe.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <stdexcept>

#include <sqlite3.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

// How long a flush waits for another process's lock: while playing, and at the last flush.
constexpr int kFrameBusyMs = 50;
constexpr int kClosingBusyMs = 2000;

struct StoreError : std::runtime_error {
    StoreError(const std::string& message, bool isCorrupt, bool isBusy = false)
        : std::runtime_error(message), corrupt(isCorrupt), busy(isBusy) {}
    bool corrupt;
    bool busy; // another connection holds the lock
};

// The low byte is the primary code; the rest is extended detail, which OpenDatabase switches on.
// SQLITE_BUSY_SNAPSHOT, 517, masks to 5, SQLITE_BUSY, and would match nothing unmasked. The detail
// text belongs to the connection, so it is copied into the message before unwinding closes the
// handle.
[[noreturn]] void Fail(sqlite3* db, int rc, std::string_view doing) {
    const int primary = rc & 0xff;
    const bool corrupt = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    const char* detail = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw StoreError(fmt::format("{}: {}", doing, detail), corrupt,
                     primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : m_db(db) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr);
        // A throw here skips the destructor, but a failed prepare leaves m_stmt null, so nothing
        // leaks.
        if (rc != SQLITE_OK) {
            Fail(db, rc, sql);
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void Bind(int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view only has to live through this
        // call.
        sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    void Bind(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    void BindNull(int index) { sqlite3_bind_null(m_stmt, index); }

    // True while rows come; throws on errors.
    bool Step() {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc != SQLITE_DONE) {
            Fail(m_db, rc, sqlite3_sql(m_stmt));
        }
        return false;
    }
    // Resetting lets the same statement run again with new values, as the loop in Flush does.
    void Run() {
        Step();
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

    int Type(int column) const { return sqlite3_column_type(m_stmt, column); }
    std::int64_t Int(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string Text(int column) const {
        // The text is fetched before its length because fetching may convert the value, and the
        // length must be that of the converted form. NULL reads as an empty string.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
        return text != nullptr
                   ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)))
                   : std::string();
    }

  private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
    Statement statement(db, sql);
    while (statement.Step()) {
    }
}

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

using Values = std::map<std::string, std::variant<std::int64_t, std::string>, std::less<>>;

// Opens, checks and loads the store; throws StoreError.
DbHandle OpenDatabase(const std::filesystem::path& file, Values& values) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Takes ownership before the result is checked, since a failed open can still leave a handle
    // to close.
    DbHandle db(raw);
    if (rc != SQLITE_OK) {
        Fail(raw, rc, "opening");
    }
    sqlite3_extended_result_codes(raw, 1);
    // A store locked by another process must not stall a frame: a flush waits briefly, keeps
    // its changes pending when the lock stays, and the next flush (or the last) tries again.
    sqlite3_busy_timeout(raw, kFrameBusyMs);

    {
        // A sound file gives the single row "ok"; the 1 stops the check at the first problem. A
        // file that is no database at all fails in Statement instead, with a code Fail also marks
        // corrupt. The block finalizes the statement so that no read is open when the journal mode
        // changes.
        Statement check(raw, "PRAGMA integrity_check(1)");
        if (check.Step() && check.Text(0) != "ok") {
            std::string problem = check.Text(0);
            std::replace(problem.begin(), problem.end(), '\n', ' ');
            throw StoreError("integrity check failed: " + problem, true);
        }
    }

    std::set<std::string> columns;
    {
        // A missing table gives no rows, so an empty set means a new store whose table is still to
        // be created.
        Statement info(raw, "SELECT name FROM pragma_table_info('settings')");
        while (info.Step()) {
            columns.insert(info.Text(0));
        }
    }
    // Comparing sets ignores column order but rejects a missing or an extra column. Marking it
    // corrupt makes Open move the file aside.
    if (!columns.empty() && columns != std::set<std::string>{"key", "int_value", "text_value"}) {
        throw StoreError("wrong schema: table 'settings' lacks the expected columns", true);
    }

    // Only now that the file is known to be ours may anything change it, so that a file moved
    // aside keeps its exact bytes.
    Exec(raw, "PRAGMA journal_mode=WAL");
    // In WAL mode this syncs the log at each commit, so a finished flush survives a power cut.
    Exec(raw, "PRAGMA synchronous=FULL");
    if (columns.empty()) {
        Exec(raw, "CREATE TABLE settings(key TEXT PRIMARY KEY, int_value INTEGER, text_value TEXT)");
    }

    Statement rows(raw, "SELECT key, int_value, text_value FROM settings");
    while (rows.Step()) {
        if (rows.Type(1) == SQLITE_INTEGER) {
            values[rows.Text(0)] = rows.Int(1);
        } else if (rows.Type(2) == SQLITE_TEXT) {
            values[rows.Text(0)] = rows.Text(2);
        } else {
            Log::Warn("Settings store {}: ignoring key '{}' with no usable value", file.string(),
                      rows.Text(0));
        }
    }
    return db;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames the store and its WAL companions to <name>.corrupt-<time>; returns the new name.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    const std::string base = file.string() + ".corrupt-" + Timestamp();
    std::filesystem::path target = base;
    // The time only has whole seconds, so a second move within one second takes "-2", the next
    // "-3".
    for (int n = 2; std::filesystem::exists(target); ++n) {
        target = base + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, target);
    // The companions must go along: a log left behind would sit beside the fresh database under
    // its name, and the moved copy would lose changes held only in the log.
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::filesystem::path companion = file.string() + suffix;
        std::error_code ec;
        if (std::filesystem::exists(companion, ec)) {
            std::filesystem::rename(companion, target.string() + suffix);
        }
    }
    return target;
}

} // namespace

std::unique_ptr<SettingsStore> SettingsStore::Open(const std::filesystem::path& file) {
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<SettingsStore> store(new SettingsStore());
    store->m_file = file;
    std::string problem;
    try {
        if (file.has_parent_path()) {
            std::filesystem::create_directories(file.parent_path());
        }
        store->m_db = OpenDatabase(file, store->m_values).release();
        return store;
    } catch (const StoreError& error) {
        problem = error.what();
        // Only a file known to be damaged is moved aside; a locked or unreachable one is left alone.
        if (error.corrupt) {
            // Loading may have stopped partway through the rows, so entries already read are
            // dropped before the second try. The failed connection was closed during unwinding,
            // before the rename.
            store->m_values.clear();
            try {
                const std::filesystem::path aside = MoveAside(file);
                Log::Error("Settings store {} is unreadable ({}); moved it to {} and started with default "
                           "settings",
                           file.string(), problem, aside.string());
                store->m_db = OpenDatabase(file, store->m_values).release();
                return store;
            } catch (const std::exception& again) {
                problem += std::string("; then ") + again.what();
            }
        }
    } catch (const std::exception& error) {
        problem = error.what();
    }
    store->m_values.clear();
    Log::Error("Settings store {} cannot be used ({}); settings are kept in memory only", file.string(),
               problem);
    return store;
}

std::unique_ptr<SettingsStore> SettingsStore::InMemory() {
    return std::unique_ptr<SettingsStore>(new SettingsStore());
}

SettingsStore::~SettingsStore() {
    // Nothing more is drawn: the last flush may wait longer for a lock to clear.
    m_lockProbe.reset();
    // With the probe gone, Flush goes straight to the database instead of returning early, and may
    // wait up to 2000 ms for the lock.
    if (m_db != nullptr)
        sqlite3_busy_timeout(m_db, kClosingBusyMs);
    Flush();
    sqlite3_close_v2(m_db);
}

std::int64_t SettingsStore::GetInt(std::string_view key, std::int64_t defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    const auto* value = std::get_if<std::int64_t>(&it->second);
    return value != nullptr ? *value : defaultValue;
}

void SettingsStore::SetInt(std::string_view key, std::int64_t value) {
    Put(key, Value(value));
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        return std::string(defaultValue);
    }
    const auto* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(defaultValue);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, Value(std::string(value)));
}

bool SettingsStore::HasKey(std::string_view key) const {
    return m_values.contains(key);
}

void SettingsStore::DeleteKey(std::string_view key) {
    Put(key, std::nullopt);
}

// Queued changes can be dropped because the table is emptied anyway. Later ones queue afresh and
// are written after the delete: setting a, deleting all, then setting b leaves only b.
void SettingsStore::DeleteAll() {
    m_values.clear();
    m_pending.clear();
    m_pendingDeleteAll = true;
}

void SettingsStore::Put(std::string_view key, std::optional<Value> value) {
    if (value) {
        m_values.insert_or_assign(std::string(key), *value);
    } else if (const auto it = m_values.find(key); it != m_values.end()) {
        m_values.erase(it);
    }
    // Moves the value, so it must come after the copy into m_values. The latest change per key
    // wins, and a deletion is queued even for a key that is not in memory.
    m_pending.insert_or_assign(std::string(key), std::move(value));
}

bool SettingsStore::RetryPending() {
    // Without a probe nothing is tried, so changes that never met a lock wait for Flush or
    // destruction.
    if (!m_lockProbe || !m_lockProbe->Free()) {
        return false;
    }
    return Flush();
}

bool SettingsStore::Flush() {
    if (m_holds > 0)
        return true;
    if (m_db == nullptr) {
        // There is nowhere to write, and reads use m_values, so the queue would only grow.
        m_pending.clear();
        m_pendingDeleteAll = false;
        return true;
    }
    if (m_pending.empty() && !m_pendingDeleteAll) {
        return true;
    }
    if (m_lockProbe) {
        // Locked by another process: the probe's thread waits for it, never the caller.
        if (!m_lockProbe->Free()) {
            // m_lastError keeps the reason from the flush that met the lock.
            return false;
        }
        m_lockProbe.reset();
    }
    try {
        // Takes the write lock up front, so another writer's lock shows here, before a row is
        // changed.
        Exec(m_db, "BEGIN IMMEDIATE");
        if (m_pendingDeleteAll) {
            Exec(m_db, "DELETE FROM settings");
        }
        Statement upsert(m_db,
                         "INSERT OR REPLACE INTO settings(key, int_value, text_value) VALUES(?1, ?2, ?3)");
        Statement remove(m_db, "DELETE FROM settings WHERE key = ?1");
        for (const auto& [key, value] : m_pending) {
            if (!value) {
                remove.Bind(1, key);
                remove.Run();
                continue;
            }
            upsert.Bind(1, key);
            // Loading looks at int_value first, so the unused column must be NULL: a number left
            // from an earlier value would hide newer text.
            if (const auto* number = std::get_if<std::int64_t>(&*value)) {
                upsert.Bind(2, *number);
                upsert.BindNull(3);
            } else {
                upsert.BindNull(2);
                upsert.Bind(3, std::get<std::string>(*value));
            }
            upsert.Run();
        }
        Exec(m_db, "COMMIT");
    } catch (const StoreError& error) {
        // Unwinding has already finalized both statements. Autocommit is off only inside a
        // transaction; a failed BEGIN opened none, and some errors roll back by themselves.
        if (sqlite3_get_autocommit(m_db) == 0) {
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        Log::Error("Cannot save settings to {} ({}); the changes stay pending", m_file.string(),
                   error.what());
        m_lastError = error.what();
        if (error.busy) {
            m_lockProbe = std::make_unique<LockProbe>(m_file);
        }
        return false;
    }
    m_lastError.clear();
    // Reached only after COMMIT succeeded, so no change leaves the queue before it is on disk.
    m_pending.clear();
    m_pendingDeleteAll = false;
    return true;
}

} // namespace engine
