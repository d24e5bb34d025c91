/*
 * Checks the log's three outputs: the console, a bounded list of recent lines, and a file in the
 * data folder. The log is shared by the whole process, so each test clears or takes the recent
 * list before it counts lines.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"

namespace {

using engine::Log;

TEST(Log, CapturesBareTextsUntilTaken) {
    Log::ClearRecent();
    // Silences the console alone; the recent list must still receive every level.
    Log::SetConsoleLevel(Log::Level::Off);
    Log::Info("coins {} -> {}", 5, 12);
    Log::Warn("plain");
    // ErrorText takes its argument literally, so braces in it are kept and not filled.
    Log::ErrorText("{0} is not a placeholder here");
    Log::Debug("debug {}", "line");
    Log::SetConsoleLevel(Log::Level::Debug);

    const std::vector<std::string> expected{"coins 5 -> 12", "plain", "{0} is not a placeholder here",
                                            "debug line"};
    // Recent leaves the list in place, TakeRecent empties it.
    EXPECT_EQ(Log::Recent(), expected);
    EXPECT_EQ(Log::TakeRecent(), expected);
    EXPECT_TRUE(Log::Recent().empty());
}

TEST(Log, KeepsOnlyTheLatestLines) {
    Log::ClearRecent();
    Log::SetConsoleLevel(Log::Level::Off);
    const int total = static_cast<int>(Log::kRecentCapacity) + 5;
    for (int i = 0; i < total; ++i) {
        Log::Debug("line {}", i);
    }
    Log::SetConsoleLevel(Log::Level::Debug);
    const std::vector<std::string> lines = Log::TakeRecent();
    ASSERT_EQ(lines.size(), Log::kRecentCapacity);
    EXPECT_EQ(lines.front(), "line 5");
    EXPECT_EQ(lines.back(), "line " + std::to_string(total - 1));
}

TEST(Log, InitWritesTheFileOrCarriesOnWithoutIt) {
    // The process id keeps runs at the same time out of each other's folder.
    const auto root = std::filesystem::temp_directory_path() / ("hh-log-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);

    // The "data" folder does not exist yet; Init has to create it.
    Log::Init(root / "data");
    Log::Info("to the file {}", 1);
    // Shut down before reading, so the line has reached the file.
    Log::Shutdown();
    std::ifstream in(root / "data" / Log::kFileName);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("to the file 1"), std::string::npos) << text;

    // A data "folder" that is a plain file cannot hold the log.
    std::ofstream(root / "blocker") << "x";
    Log::ClearRecent();
    Log::Init(root / "blocker");
    Log::Info("still logging");
    const std::vector<std::string> lines = Log::TakeRecent();
    Log::Shutdown();
    // Init's own notice about the failed file comes first, then the line logged after it.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find((root / "blocker" / Log::kFileName).string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("console only"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "still logging");

    std::filesystem::remove_all(root);
}

} // namespace
