/*
 * Checks the key-value store for settings against real SQLite files and against its memory-only
 * form. Changes are visible to reads at once but reach the disk at a flush, at the end of a flush
 * hold, by a retry or when the store is destroyed. The tests tell these apart by opening a second
 * store on the same file, or by killing a child process before its destructors can run. Other
 * tests damage, lock or block the file, and check both what the store still serves and what it
 * reports.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"

namespace {

using engine::SettingsStore;
namespace fs = std::filesystem;

// Returns an empty string when the file cannot be opened, which is why the caller asserts that the
// original is not empty.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SettingsStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        // The process id separates test processes and the counter separates tests within one. A
        // forked child inherits the finished path, so parent and child open the same file.
        m_root = fs::temp_directory_path() /
                 ("hh-settings-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(m_root);
        // The nested folder is not created here, so Open has to create it.
        m_file = m_root / "nested" / "settings.db";
        engine::Log::ClearRecent();
    }
    void TearDown() override { fs::remove_all(m_root); }

    fs::path m_root;
    fs::path m_file;
};

TEST_F(SettingsStoreTest, KeysHoldOneKindOfValue) {
    auto fileStore = SettingsStore::Open(m_file);
    ASSERT_TRUE(fileStore->Persistent());
    auto memoryStore = SettingsStore::InMemory();
    EXPECT_FALSE(memoryStore->Persistent());
    // Runs the same expectations on both forms, since callers should notice no difference between
    // them apart from Persistent.
    for (SettingsStore* store : {fileStore.get(), memoryStore.get()}) {
        SCOPED_TRACE(store->Persistent() ? "file" : "memory");
        EXPECT_FALSE(store->HasKey("coins"));
        EXPECT_EQ(store->GetInt("coins"), 0);
        EXPECT_EQ(store->GetInt("coins", 300), 300);
        EXPECT_EQ(store->GetString("name", "none"), "none");

        store->SetInt("coins", 1250);
        EXPECT_EQ(store->GetInt("coins", 7), 1250);
        // The key holds an integer, so asking for a string gives the caller's default and not
        // "1250".
        EXPECT_EQ(store->GetString("coins", "text"), "text");
        EXPECT_TRUE(store->HasKey("coins"));

        // A key has one value of one kind: the string replaces the integer, and GetInt falls back
        // to its default of 7.
        store->SetString("coins", "many");
        EXPECT_EQ(store->GetString("coins"), "many");
        EXPECT_EQ(store->GetInt("coins", 7), 7);

        store->SetInt("lives", 5);
        store->DeleteKey("coins");
        EXPECT_FALSE(store->HasKey("coins"));
        EXPECT_EQ(store->GetInt("lives"), 5);
        store->DeleteAll();
        EXPECT_FALSE(store->HasKey("lives"));
    }
}

TEST_F(SettingsStoreTest, FlushedAndCleanExitWritesAreReadBack) {
    // A key full of SQL must be stored as plain data. If it were pasted into a statement, it could
    // end that statement and drop the table.
    const std::string oddKey = "a'); DROP TABLE settings; --";
    {
        auto store = SettingsStore::Open(m_file);
        store->SetInt("gone", 1);
        store->SetInt("replaced", 1);
        store->Flush();
        // The deletion and the sets after it are pending together, so their order counts. The
        // flushed keys must go, while replaced, set again as text, must survive with its new kind.
        store->DeleteAll();
        // 2 to the power of 40 does not fit in 32 bits, so a narrowing anywhere on the way to the
        // disk and back would show.
        store->SetInt("big", INT64_C(1) << 40);
        store->SetString(oddKey, "häs \"quotes\"\n");
        store->SetString("replaced", "now text");
        store->Flush();
        // Nothing flushes after this point, so the store's destruction at the end of the block has
        // to write the change. The key set and then deleted must leave no trace.
        store->SetInt("atExit", -3);
        store->SetInt("deletedAtExit", 9);
        store->DeleteKey("deletedAtExit");
    }
    auto store = SettingsStore::Open(m_file);
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetInt("big"), INT64_C(1) << 40);
    EXPECT_EQ(store->GetString(oddKey), "häs \"quotes\"\n");
    EXPECT_EQ(store->GetString("replaced"), "now text");
    EXPECT_FALSE(store->HasKey("deletedAtExit"));
    EXPECT_EQ(store->GetInt("atExit"), -3);
    EXPECT_TRUE(engine::Log::Recent().empty());
}

TEST_F(SettingsStoreTest, KillNineKeepsFlushedWritesOnly) {
    // The child does the writing because it has to die by SIGKILL, which cannot be caught and runs
    // no destructors. That rules out the write on destruction seen in the test above.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SettingsStore::Open(m_file);
        store->SetInt("flushed", 42);
        store->Flush();
        store->SetInt("unflushed", 7);
        std::raise(SIGKILL);
        // Reached only if raise fails. It ends the child at once, so that the child does not go on
        // to run the remaining tests as a second test process.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Proves that the child got as far as the kill. An earlier crash would leave the same missing
    // key for the wrong reason.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto store = SettingsStore::Open(m_file);
    EXPECT_EQ(store->GetInt("flushed"), 42);
    EXPECT_FALSE(store->HasKey("unflushed"));
}

TEST_F(SettingsStoreTest, WritesUnderAFlushHoldReachTheDiskTogetherOrNotAtAll) {
    // A child killed inside the hold, after flushes that would each have committed.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = SettingsStore::Open(m_file);
        store->SetInt("before", 1);
        store->Flush();
        // From here on Flush no longer commits by itself. The child dies before the hold's
        // destructor runs, so neither coins nor granted may reach the disk, while before was
        // flushed ahead of the hold and stays.
        SettingsStore::FlushHold hold(*store);
        store->SetInt("coins", 600);
        store->Flush();
        store->SetString("granted", "t1");
        store->Flush();
        std::raise(SIGKILL);
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    {
        auto store = SettingsStore::Open(m_file);
        EXPECT_EQ(store->GetInt("before"), 1);
        EXPECT_FALSE(store->HasKey("coins"));
        EXPECT_FALSE(store->HasKey("granted"));
        // The hold's end writes both at once; nested holds wait for the outermost.
        {
            SettingsStore::FlushHold outer(*store);
            {
                SettingsStore::FlushHold inner(*store);
                store->SetInt("coins", 600);
            }
            store->SetString("granted", "t1");
            // A second store reads the file and not the first store's pending changes, so it shows
            // what has really been written.
            EXPECT_FALSE(SettingsStore::Open(m_file)->HasKey("coins")) << "the inner hold's end does not write";
        }
        // Opened while the first store is still alive, so the values can only have been written by
        // the end of the outer hold, not by the store's destruction.
        auto reader = SettingsStore::Open(m_file);
        EXPECT_EQ(reader->GetInt("coins"), 600);
        EXPECT_EQ(reader->GetString("granted"), "t1");
    }
}

// One way to spoil the file: write creates it at the given path, and reason is a part of the log
// line that Open must produce for it.
struct CorruptCase {
    const char* name;
    std::function<void(const fs::path&)> write;
    const char* reason;
};

TEST_F(SettingsStoreTest, UnreadableFileIsMovedAsideAndDefaultsServe) {
    const CorruptCase cases[] = {
        {"garbage",
         [](const fs::path& file) {
             // The fixed seed gives the same bytes in every run, so a failure can be repeated.
             std::mt19937 random(1234);
             std::string bytes(4096, '\0');
             for (char& byte : bytes) {
                 byte = static_cast<char>(random() & 0xff);
             }
             std::ofstream(file, std::ios::binary) << bytes;
         },
         "not a database"},
        {"foreign table",
         [](const fs::path& file) {
             // A valid database whose settings table has other columns. It holds a coins row, so
             // the HasKey check below also shows that nothing is taken over from it.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(
                 db, "CREATE TABLE settings(name TEXT, value BLOB); INSERT INTO settings VALUES('coins', 1);",
                 nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "wrong schema"},
        {"damaged table page",
         [](const fs::path& file) {
             {
                 // The inner block closes the store first, so that the 200 keys are on disk before
                 // the raw bytes are changed.
                 auto store = SettingsStore::Open(file);
                 for (int i = 0; i < 200; ++i) {
                     store->SetInt("key" + std::to_string(i), i);
                 }
             }
             std::fstream io(file, std::ios::binary | std::ios::in | std::ios::out);
             // Writing starts at byte 4104, well past the 100-byte header of an SQLite file. The
             // file therefore still opens as a database, and the damage has to be found by the
             // integrity check.
             io.seekp(4096 + 8);
             io << std::string(64, '\x5a');
         },
         "integrity check failed"},
    };
    for (const CorruptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, so that the count of moved files below is not
        // raised by the case before.
        fs::remove_all(m_root);
        fs::create_directories(m_file.parent_path());
        c.write(m_file);
        // Read before Open touches the file, to compare with the copy that is moved aside.
        const std::string original = ReadBytes(m_file);
        ASSERT_FALSE(original.empty());
        engine::Log::ClearRecent();

        {
            auto store = SettingsStore::Open(m_file);
            EXPECT_TRUE(store->Persistent());
            EXPECT_FALSE(store->HasKey("coins"));
            // The replacement store must accept writes. The end of the block saves this one, and
            // the last check of the loop reads it back from the new file.
            store->SetInt("coins", 10);
        }

        const std::vector<std::string> lines = engine::Log::TakeRecent();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(m_file.string()), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];

        int asideCount = 0;
        for (const auto& entry : fs::directory_iterator(m_file.parent_path())) {
            const std::string name = entry.path().filename().string();
            // SQLite keeps its -wal and -shm files next to a database under the same name, so they
            // are left out of the count.
            if (name.starts_with("settings.db.corrupt-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                ++asideCount;
                EXPECT_TRUE(ReadBytes(entry.path()) == original) << "moved-aside bytes differ";
                EXPECT_NE(lines[0].find(entry.path().string()), std::string::npos) << lines[0];
            }
        }
        EXPECT_EQ(asideCount, 1);
        EXPECT_EQ(SettingsStore::Open(m_file)->GetInt("coins"), 10);
    }
}

// A store locked by another process: the flush says it failed and why, the change stays pending
// and visible, later flushes fail at once while the lock holds, and the per-frame retry writes it
// once the lock is gone.
TEST_F(SettingsStoreTest, ALockedStoreFailsTheFlushAndKeepsTheChange) {
    auto store = SettingsStore::Open(m_file);
    store->SetInt("coins", 1);
    ASSERT_TRUE(store->Flush());
    // A second connection stands in for the other process, and its exclusive transaction keeps the
    // lock until COMMIT.
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(m_file.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("coins", 7);
    EXPECT_FALSE(store->Flush());
    EXPECT_NE(store->LastError().find("locked"), std::string::npos) << store->LastError();
    EXPECT_EQ(store->GetInt("coins"), 7);
    store->SetInt("stars", 2);
    EXPECT_FALSE(store->Flush());
    EXPECT_FALSE(store->RetryPending());
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    bool written = false;
    // The retry may hold off for a while after a failure, so the loop allows 500 tries with 10 ms
    // of sleep between them, about five seconds in all.
    for (int frame = 0; frame < 500 && !written; ++frame) {
        written = store->RetryPending();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(written) << "the retry writes once the lock is gone";
    EXPECT_TRUE(store->LastError().empty());
    // Read while the first store is still open, so the retry wrote it. The coins check comes after
    // reset and also covers closing the store.
    EXPECT_EQ(SettingsStore::Open(m_file)->GetInt("stars"), 2);
    store.reset();
    EXPECT_EQ(SettingsStore::Open(m_file)->GetInt("coins"), 7);
}

TEST_F(SettingsStoreTest, UnusableLocationFallsBackToMemory) {
    fs::create_directories(m_root);
    // A plain file takes the place of the parent folder, so creating the folder fails whatever
    // rights the user has.
    std::ofstream(m_root / "blocker") << "a file where the folder should be";
    const fs::path file = m_root / "blocker" / "settings.db";

    auto store = SettingsStore::Open(file);
    EXPECT_FALSE(store->Persistent());
    store->SetInt("coins", 3);
    EXPECT_EQ(store->GetInt("coins"), 3);
    // With no file behind the store there is nothing to fail, so Flush reports success even though
    // the values are lost when the store goes away.
    EXPECT_TRUE(store->Flush());

    const std::vector<std::string> lines = engine::Log::TakeRecent();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(file.string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("in memory only"), std::string::npos) << lines[0];
    EXPECT_EQ(ReadBytes(m_root / "blocker"), "a file where the folder should be");
}

} // namespace
