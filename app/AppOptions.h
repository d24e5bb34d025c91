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
    // Frame cap of the window; none given: 60 when vsync does not hold the window back, and no
    // cap for a screenshot run. 0: no cap.
    std::optional<int> fps;
    std::string scene;
    // play: drive requests read from this file ("-": standard input) instead of the mouse.
    std::string driveScript;
    // The window's size in points, "WIDTHxHEIGHT" on the command line.
    int windowWidth = 540;
    int windowHeight = 960;
};

} // namespace app
