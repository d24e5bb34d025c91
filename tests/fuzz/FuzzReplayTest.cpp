/*
 * Replays stored fuzz inputs as an ordinary test, with each folder's name choosing the target that
 * its files are fed to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/FuzzTargets.h"

namespace {

namespace fs = std::filesystem;

// Every input a fuzz run ever crashed on stays under regressions/<target>/ and must now pass.
TEST(FuzzRegressions, EveryKeptInputRunsClean) {
    const fs::path root = fs::path(HH_FUZZ_DIR) / "regressions";
    // A missing folder fails here, so a wrong path cannot pass as nothing to replay.
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int replayed = 0;
    for (const auto& folder : fs::directory_iterator(root)) {
        if (!folder.is_directory())
            continue;
        const fuzz::Target target = fuzz::TargetNamed(folder.path().filename().string());
        ASSERT_NE(target, nullptr) << "no fuzz target named " << folder.path().filename();
        for (const auto& file : fs::directory_iterator(folder.path())) {
            SCOPED_TRACE(file.path().string());
            std::ifstream in(file.path(), std::ios::binary);
            // Stream buffer iterators keep whitespace and, with binary mode, hand over the file's
            // exact bytes.
            const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // A broken invariant aborts the whole process before this comparison is reached.
            EXPECT_EQ(target(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0);
            ++replayed;
        }
    }
    RecordProperty("replayed", replayed);
}

} // namespace
