#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the command line chose, shared by every mode.
struct AppOptions {
    std::string dataDir;
    std::string contentDir;
    std::optional<uint32_t> seed;
    std::string screenshot;
    int frames = 0;
    std::string scene;
    // The window's size in points, "WIDTHxHEIGHT" on the command line.
    int windowWidth = 540;
    int windowHeight = 960;
};

} // namespace app
