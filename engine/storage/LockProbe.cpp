/*
 * Polls an SQLite file on its own thread by trying to take the write lock, and sets m_free once
 * that works or the file cannot be opened. Destruction raises m_stop and joins, so it can wait out
 * the current attempt and sleep, roughly 300 ms.
 */
#include "engine/storage/LockProbe.h"

#include <chrono>

#include <sqlite3.h>

namespace engine {

// m_thread is declared after both flags, so they are initialised before Run can touch them.
LockProbe::LockProbe(std::filesystem::path file) : m_thread([this, file] { Run(file); }) {}

LockProbe::~LockProbe() {
    m_stop = true;
    m_thread.join();
}

void LockProbe::Run(std::filesystem::path file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle that needs closing.
        sqlite3_close_v2(db);
        m_free = true; // nothing to wait for here; the next flush reports what is wrong
        return;
    }
    sqlite3_busy_timeout(db, 200);
    while (!m_stop) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_free = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    sqlite3_close_v2(db);
}

} // namespace engine
