#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>

using testing_support::TempDir;

namespace {

struct CheckRun {
    int exitCode = -1;
    std::string output;
};

CheckRun CheckContent(const std::filesystem::path& content) {
    const std::string command =
        std::string(HH_HEAPHUNT_EXE) + " check-content --content '" + content.string() + "' 2>/dev/null";
    CheckRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CheckContent, ShippedContentHasNoFault) {
    const CheckRun run = CheckContent(HH_TEST_CONTENT_DIR);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(": 0 faults"), std::string::npos) << run.output;
}

TEST(CheckContent, ReportsEveryFaultWithFileAndField) {
    TempDir copy("check-content");
    const auto content = copy.Path() / "content";
    std::filesystem::create_directories(content);
    std::filesystem::copy(std::filesystem::path(HH_TEST_CONTENT_DIR) / "Json", content / "Json",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(std::filesystem::path(HH_TEST_CONTENT_DIR) / "Prefab", content / "Prefab",
                          std::filesystem::copy_options::recursive);
    const auto levels = content / "Json/level/levels/easy";
    // An unknown id in one level, a file that is not JSON in another.
    std::ifstream in(levels / "Level0002.json");
    std::string text((std::istreambuf_iterator<char>(in)), {});
    text = std::regex_replace(text, std::regex("\"bowlingPin\""), "\"flyingSaucer\"",
                              std::regex_constants::format_first_only);
    std::ofstream(levels / "Level0002.json") << text;
    std::ofstream(levels / "Level0005.json") << "{ not json";

    const CheckRun run = CheckContent(content);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(
        std::regex_search(run.output, std::regex("Level0002.*goals\\[0\\]\\[0\\]\\.id.*flyingSaucer")))
        << run.output;
    EXPECT_NE(run.output.find("Level0005"), std::string::npos) << run.output;
}

} // namespace
