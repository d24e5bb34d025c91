#pragma once

#include "app/AutoplayBot.h"

#include <filesystem>
#include <vector>

namespace app {

// The difficulty curve as a PNG: per stage a bar of the time used as a share of the level's time
// (blue when cleared, red when never cleared, grey when the level has no timer) and a green line of
// the clear rate (cleared attempts / attempts). Ticks every 10 stages and every quarter; the words
// are drawn in `fontFile` (a TrueType file), and left out when it cannot be read.
bool WritePlot(const std::filesystem::path& file, const std::vector<LevelAttempt>& attempts, int from, int to,
               const std::filesystem::path& fontFile);

} // namespace app
