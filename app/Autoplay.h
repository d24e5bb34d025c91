#pragma once

#include "app/AppOptions.h"

#include <string>

namespace CLI {
class App;
}

namespace app {

// What `heaphunt autoplay` was asked for.
struct AutoplayOptions {
    int from = 1;
    int to = 1;
    int attempts = 1;
    std::string report; // CSV, one row per stage and attempt
    std::string plot;   // PNG of the difficulty curve
};

// Registers the subcommand; its options land in `options`.
CLI::App* AddAutoplayCommand(CLI::App& cli, AutoplayOptions& options);
// The bot plays the stages from..to through the drive protocol; one line per attempt, then a summary.
int RunAutoplay(const AppOptions& app, const AutoplayOptions& options);

} // namespace app
