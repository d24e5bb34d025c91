#pragma once

#include "app/AutoplayBot.h"

#include <filesystem>
#include <string>
#include <vector>

namespace app {

// The per-attempt line printed as the bot goes.
std::string AttemptLine(const LevelAttempt& attempt);
// Stages cleared, those not cleared and why, attempts made.
std::string Summary(const std::vector<LevelAttempt>& attempts, int from, int to);
// One CSV row per stage and attempt; false when the file cannot be written.
bool WriteReport(const std::filesystem::path& file, const std::vector<LevelAttempt>& attempts);
// Beside the report: "r.csv" gives "r.levels.csv".
std::filesystem::path LevelReportPath(const std::filesystem::path& report);
// One CSV row per stage: attempts, cleared attempts, clear rate, cleared at all, time and time share.
bool WriteLevelReport(const std::filesystem::path& file, const std::vector<LevelAttempt>& attempts);

} // namespace app
