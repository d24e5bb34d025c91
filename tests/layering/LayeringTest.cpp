// The layers point one way: app -> game -> engine. These read the tree's includes and fail on a
// file that reaches up a layer, or on SDL and GL outside the back ends that own them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(HH_TEST_CONTENT_DIR).parent_path();

struct Include {
    std::string file;
    std::string target;
};

std::vector<Include> IncludesUnder(const std::string& folder) {
    static const std::regex include(R"re(^\s*#\s*include\s*[<"]([^">]+)[">])re");
    std::vector<Include> found;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
            continue;
        std::ifstream in(entry.path());
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_search(line, match, include))
                found.push_back({fs::relative(entry.path(), kRoot).string(), match[1]});
    }
    return found;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.rfind(prefix, 0) == 0;
}

bool IsPlatformHeader(const std::string& target) {
    return StartsWith(target, "SDL") || StartsWith(target, "epoxy/") || StartsWith(target, "GL/") ||
           StartsWith(target, "GLES");
}

// An SDL or GL back end of the engine: its file name says so (the build puts those in engine_sdl).
bool IsBackEnd(const std::string& file) {
    const std::string name = fs::path(file).filename().string();
    return name.find("Sdl") != std::string::npos || StartsWith(name, "Gl");
}

TEST(Layering, TheEngineKnowsNothingOfTheGameOrTheProgram) {
    for (const Include& include : IncludesUnder("engine")) {
        EXPECT_FALSE(StartsWith(include.target, "game/")) << include.file << " includes " << include.target;
        EXPECT_FALSE(StartsWith(include.target, "app/")) << include.file << " includes " << include.target;
        if (IsPlatformHeader(include.target)) {
            EXPECT_TRUE(IsBackEnd(include.file))
                << include.file << " includes " << include.target << " but is not an SDL/GL back end";
        }
    }
}

TEST(Layering, TheGameReachesNeitherTheProgramNorTheWindowOrGl) {
    for (const Include& include : IncludesUnder("game")) {
        EXPECT_FALSE(StartsWith(include.target, "app/")) << include.file << " includes " << include.target;
        EXPECT_FALSE(IsPlatformHeader(include.target)) << include.file << " includes " << include.target;
        if (StartsWith(include.target, "engine/")) {
            EXPECT_FALSE(IsBackEnd(include.target))
                << include.file << " includes the back end " << include.target;
        }
    }
}

} // namespace
