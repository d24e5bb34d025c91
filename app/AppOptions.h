#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// What the command line chose, shared by every mode.
struct AppOptions {
    std::string dataDir;
    std::string contentDir;
    // The local store's records (a phone keeps them with the store, not with the game's data) and
    // the store account to sign in to; empty: the platform's folder, and the account last signed
    // in there.
    std::string storeDir;
    std::string storeAccount;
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
    // Network overrides for this run (empty host or probe: that request is off).
    std::optional<std::string> reportHost;
    std::optional<std::string> netProbe;
    std::optional<std::string> netCaFile;
};

} // namespace app
