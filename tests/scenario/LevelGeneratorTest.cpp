/*
 * Runs the level generator as a separate program and checks its exit code, its printed output and
 * the files it writes. One test compares a full run with the committed levels byte for byte, the
 * other breaks a template in a copy of the content and expects the run to fail with a message that
 * names it.
 */
#include "support/DriveProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <sys/wait.h>

using testing_support::TempDir;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are, so the comparison is exact.
std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Directory order is unspecified; the set sorts the names so that two folders can be compared.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& file : fs::directory_iterator(dir))
        names.insert(file.path().filename().string());
    return names;
}

// The shell folds the error stream into the output, and the quotes keep paths with spaces whole.
// The result is the exit code, or -1 when the program did not exit normally, for example on a
// signal.
int Generate(const fs::path& content, const fs::path& out, std::string& output) {
    const std::string command = std::string(HH_LEVELGEN_EXE) + " --content '" + content.string() +
                                "' --out '" + out.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The committed levels are what the generator makes of the committed catalogue, and every one
// passes the game's own content check on the way.
TEST(LevelGenerator, RegeneratingGivesTheCommittedLevels) {
    TempDir out("levelgen");
    std::string output;
    ASSERT_EQ(Generate(HH_TEST_CONTENT_DIR, out.Path(), output), 0) << output;
    const fs::path committed = fs::path(HH_TEST_CONTENT_DIR) / "Json/level/levels/easy";
    // A missing or extra level stops the test here, before contents are compared.
    ASSERT_EQ(Names(out.Path()), Names(committed));
    for (const std::string& name : Names(committed)) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Bytes(out.Path() / name), Bytes(committed / name)) << "regenerate with `make levels`";
    }
}

// The generator checks with the game's loaders: a template the game cannot make fails it.
TEST(LevelGenerator, AFaultTheGameWouldMeetStopsTheGenerator) {
    TempDir dir("levelgen-fault");
    const fs::path content = dir.Path() / "content";
    fs::create_directories(content);
    fs::copy(fs::path(HH_TEST_CONTENT_DIR) / "Json", content / "Json", fs::copy_options::recursive);
    fs::copy(fs::path(HH_TEST_CONTENT_DIR) / "Prefab", content / "Prefab", fs::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the broken template is on disk
    // before the generator starts.
    std::ofstream(content / "Prefab/items/mouse.json", std::ios::trunc) << R"({"parts": []})";
    std::string output;
    EXPECT_EQ(Generate(content, dir.Path() / "out", output), 1);
    EXPECT_NE(output.find(
                  "Level0001.json: goals[0][0].id 'mouse': its template 'Prefab/items/mouse' cannot be made"),
              std::string::npos)
        << output;
}

} // namespace
