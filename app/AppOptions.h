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
    // play: drive requests read from this file ("-": standard input) instead of the mouse.
    std::string driveScript;
    // Network overrides for this run (empty host or probe: that request is off).
    std::optional<std::string> reportHost;
    std::optional<std::string> netProbe;
    std::optional<std::string> netCaFile;
};

} // namespace app
