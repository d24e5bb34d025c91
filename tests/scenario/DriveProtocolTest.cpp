/*
 * Drives the game process with JSON lines and checks the answers, which come back in the order of
 * the lines sent, so answers[i] belongs to line i. RunDrive plays a whole session and returns its
 * answers; a second call on the same TempDir is a new process that sees only what the first one
 * stored. Between them the tests cover refused lines, settings and clock, launch counting, text
 * encoding, and a store that cannot be written.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <limits>

#include "engine/storage/SettingsStore.h"

using testing_support::RunDrive;
using testing_support::TempDir;

TEST(DriveProtocol, BadLinesGetErrorsAndTheSessionGoesOn) {
    TempDir data("drive");
    auto answers = RunDrive(data.Path(), {
                                             R"({"cmd":"state"})",
                                             "this is not json",
                                             R"({"cmd":"fly"})",
                                             R"({"nocmd":1})",
                                             R"({"cmd":"advance","seconds":-2})",
                                             R"({"cmd":"advance","seconds":0.5})",
                                             R"({"cmd":"quit"})",
                                         });
    // The count is an ASSERT because the checks below index into answers, and a missing answer
    // would shift or overrun them.
    ASSERT_EQ(answers.size(), 7u);
    EXPECT_EQ(answers[0]["ok"], true);
    EXPECT_TRUE(answers[0]["scene"].is_string());
    for (int i : {1, 2, 3, 4}) {
        EXPECT_EQ(answers[i]["ok"], false) << answers[i].dump();
        EXPECT_FALSE(answers[i]["error"].get<std::string>().empty());
    }
    EXPECT_EQ(answers[2]["error"], "unknown command 'fly'");
    EXPECT_EQ(answers[5]["ok"], true);
    // Half a second is 30 frames at 60 a second. The total is exactly 30, so the refused advance
    // of -2 seconds moved nothing.
    EXPECT_EQ(answers[5]["frame"], 30);
    EXPECT_EQ(answers[6]["ok"], true);
}

// The first session ends with kill instead of quit, so the values can only survive if they were
// written when they were set.
TEST(DriveProtocol, SettingsSurviveQuitAndTheClockMoves) {
    TempDir data("drive-settings");
    auto first = RunDrive(data.Path(), {
                                           R"({"cmd":"settings","set":{"coins":120,"name":"ada"}})",
                                           R"({"cmd":"clock","setTicks":"638396640000000000"})",
                                           R"({"cmd":"clock","shiftSeconds":90})",
                                           R"({"cmd":"kill"})",
                                       });
    ASSERT_EQ(first.size(), 4u);
    // A tick is 100 ns, ten million to the second, so 90 s adds 900,000,000 and the result is
    // 638396640900000000.
    EXPECT_EQ(first[2]["ticks"], 638396640000000000 + 90LL * 10'000'000);

    auto second = RunDrive(data.Path(), {
                                            R"({"cmd":"settings","get":"coins"})",
                                            R"({"cmd":"settings","get":"name"})",
                                            R"({"cmd":"settings","delete":"coins"})",
                                            R"({"cmd":"settings","get":"coins"})",
                                            R"({"cmd":"quit"})",
                                        });
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[0]["value"], 120) << "settings set through the protocol are flushed at once";
    EXPECT_EQ(second[1]["value"], "ada");
    // Reading a deleted key gives null, not the old 120.
    EXPECT_TRUE(second[3]["value"].is_null());
}

TEST(DriveProtocol, FreshPlayerAndLaunchesCountedAcrossProcesses) {
    TempDir data("drive-launch");
    // The same script runs twice. It waits for Home first, so that the state and the launch
    // counter are read after start-up has finished.
    const std::vector<std::string> launch = {
        R"({"cmd":"until","scene":"Home","timeout":5})",
        R"({"cmd":"state"})",
        R"({"cmd":"settings","get":"sp_stage"})",
        R"({"cmd":"quit"})",
    };
    auto first = RunDrive(data.Path(), launch);
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(first[0]["ok"], true) << first[0].dump();
    const auto& state = first[1];
    EXPECT_EQ(state["scene"], "Home");
    EXPECT_EQ(state["stage"], 1);
    EXPECT_EQ(state["coins"], 100);
    for (const char* prop : {"hint", "shuffle", "freeze", "magnet", "extraTime"})
        EXPECT_EQ(state["props"][prop], 3) << prop;
    EXPECT_EQ(state["starQuantity"], 0);
    EXPECT_EQ(state["chestStar"], 0);
    EXPECT_EQ(state["chestLevel"], 10);
    EXPECT_EQ(state["starChestTarget"], 50);
    EXPECT_EQ(state["sound"], true);
    EXPECT_EQ(state["vibration"], true);
    EXPECT_EQ(first[2]["value"], 1);

    // Only the data folder links the two processes, so a count of 2 shows that the first launch
    // was stored.
    auto second = RunDrive(data.Path(), launch);
    ASSERT_EQ(second.size(), 4u);
    EXPECT_EQ(second[2]["value"], 2) << "the second launch on the same data folder counts again";
}

// The line layer: a NUL refuses the whole line, two alternative fields are an error naming both,
// and an answer carrying bytes that are not UTF-8 is still one valid JSON line.
TEST(DriveProtocol, LinesAreTakenWholeAndAnswersStayUtf8) {
    TempDir data("drive-lines");
    {
        auto seed = engine::SettingsStore::Open(data.Path() / "settings.db");
        // The bytes FF and FE never occur in valid UTF-8. They are written straight to the store
        // because a JSON line could not carry them, and the inner block ends the life of seed
        // before the game opens the same file.
        seed->SetString("odd", "ab\xff\xfe");
    }
    // The first line is built with an explicit length, because a plain C string would end at the
    // NUL and the second command would never be sent.
    auto answers = RunDrive(data.Path(), {
                                             std::string("{\"cmd\":\"state\"}\0{\"cmd\":\"kill\"}", 29),
                                             R"({"cmd":"settings","get":"odd","set":{"odd":1}})",
                                             R"({"cmd":"clock","shiftSeconds":5,"setTicks":0})",
                                             R"({"cmd":"until","scene":"Home","popup":"Shop"})",
                                             R"({"cmd":"settings","get":"odd"})",
                                             R"({"cmd":"clock","shiftSeconds":1e300})",
                                             R"({"cmd":"clock","setTicks":9223372036854775807})",
                                             R"({"cmd":"advance","seconds":1})",
                                             R"({"cmd":"quit"})",
                                         });
    ASSERT_EQ(answers.size(), 9u) << "every line answered, none executed in part";
    EXPECT_EQ(answers[0]["ok"], false);
    // {"cmd":"state"} fills offsets 0 to 14, so the NUL is at 15. Had the part before it been run,
    // the answer would be ok.
    EXPECT_NE(answers[0]["error"].get<std::string>().find("NUL byte at offset 15"), std::string::npos);
    for (const auto& [i, names] :
         std::vector<std::pair<int, std::string>>{{1, R"("get" and "set")"},
                                                  {2, R"("shiftSeconds" and "setTicks")"},
                                                  {3, R"("scene" and "popup")"}}) {
        EXPECT_EQ(answers[i]["ok"], false) << answers[i].dump();
        EXPECT_NE(answers[i]["error"].get<std::string>().find(names), std::string::npos) << answers[i].dump();
    }
    // The two bad bytes are replaced one by one, giving two U+FFFD of three bytes each. That the
    // text is still there also shows that the refused line with both get and set did not write its
    // 1.
    EXPECT_EQ(answers[4]["value"], "ab\xEF\xBF\xBD\xEF\xBF\xBD") << "invalid bytes become U+FFFD";
    // A shift of 1e300 seconds is far beyond 64 bits, and the clock stops at the largest value
    // instead of wrapping round.
    EXPECT_EQ(answers[5]["ticks"], std::numeric_limits<int64_t>::max());
    EXPECT_EQ(answers[7]["ok"], true) << "time runs on at the end of the range: " << answers[7].dump();
    EXPECT_EQ(answers[8]["ok"], true);
}

// A write that does not reach the disk is answered as failed and logged, never as "ok".
TEST(DriveProtocol, AWriteToALockedStoreIsReportedAsFailed) {
    TempDir data("drive-locked");
    const auto file = data.Path() / "settings.db";
    // A session that only quits lets the game set up its data folder before the lock is taken.
    RunDrive(data.Path(), {R"({"cmd":"quit"})"});
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
    // BEGIN EXCLUSIVE takes the lock at once, without waiting for a first write, and it is held
    // until the COMMIT after the session, so the game cannot write at any time in between.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto answers = RunDrive(data.Path(), {
                                             R"({"cmd":"settings","set":{"coins":7}})",
                                             R"({"cmd":"state"})",
                                             R"({"cmd":"quit"})",
                                         });
    // The lock is released before the checks, since a failing ASSERT returns from the test and
    // would leave the connection open.
    sqlite3_exec(locker, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0]["ok"], false) << answers[0].dump();
    EXPECT_NE(answers[0]["error"].get<std::string>().find("not saved"), std::string::npos);
    // The log comes from the state command sent after the failed write, so this also shows that
    // the session went on.
    bool logged = false;
    for (const auto& line : answers[1]["log"])
        logged = logged || line.get<std::string>().find("Cannot save settings") != std::string::npos;
    EXPECT_TRUE(logged) << answers[1]["log"].dump();
}
