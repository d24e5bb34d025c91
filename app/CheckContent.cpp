/*
 * Checks a content folder from the command line and prints what it finds. RunCheckContent settles
 * its inputs first, the folder and then the optional difficulty report, so that an unusable one
 * ends the run before content is loaded. It then validates the content, gathers warnings from the
 * checks that were asked for, and prints faults, warnings and a closing count. The exit code is 2
 * for unusable input, 1 for faults and 0 otherwise.
 */
#include "app/Commands.h"

#include "engine/core/Log.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentValidator.h"
#include "game/data/DifficultyReport.h"
#include "game/data/Level.h"
#include "game/data/LookAlikeCheck.h"
#include "game/data/ResLoader.h"

#include <fmt/format.h>

#include <fstream>
#include <iostream>
#include <sstream>

namespace app {

bool ContentOptionUsable(const AppOptions& options) {
    // Empty means that no folder was named, so there is nothing to refuse.
    if (options.contentDir.empty())
        return true;
    const auto problem = engine::Resources::ContentDirProblem(options.contentDir);
    if (problem)
        std::cerr << "heaphunt: --content " << options.contentDir << ": " << *problem << '\n';
    return !problem;
}

namespace {

// 64 MiB; a file of exactly this size is still accepted. Shifting back by 20 gives the 64 shown in
// the message.
constexpr std::uintmax_t kMaxReportBytes = 64u << 20;

std::optional<std::vector<game::DifficultyReport::Attempt>> ReadDifficulty(const std::string& file,
                                                                           std::string& error) {
    std::error_code ec;
    // The error code form does not throw: a missing file sets ec and is answered as an ordinary
    // error.
    const std::uintmax_t bytes = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    if (ec || !in) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (bytes > kMaxReportBytes) {
        error = fmt::format("{} bytes, more than a report of {} MiB", bytes, kMaxReportBytes >> 20);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return game::DifficultyReport::ReadCsv(text.str(), error);
}

// Attempts are condensed per stage before spikes are sought. A warning names both the level file
// of the stage and the report that the figures came from.
void DifficultyWarnings(const std::vector<game::DifficultyReport::Attempt>& attempts, const std::string& file,
                        std::vector<std::string>& warnings) {
    for (const auto& spike : game::DifficultyReport::FindSpikes(game::DifficultyReport::Summarise(attempts)))
        warnings.push_back(fmt::format("Level file {}: difficulty spike in {}: {}",
                                       game::Level::FilePath(spike.stage), file,
                                       game::DifficultyReport::Describe(spike)));
}

} // namespace

int RunCheckContent(const AppOptions& options, const CheckContentOptions& check) {
    engine::Log::SetConsoleLevel(engine::Log::Level::Off); // the faults are the report
    const std::filesystem::path dir = engine::Resources::FindContentDir(options.contentDir);
    if (const auto problem = engine::Resources::ContentDirProblem(dir)) {
        std::cout << "check-content: " << dir.string() << ": " << *problem << '\n';
        return 2;
    }
    // Stays empty when no report was asked for; a report that cannot be read has already returned
    // 2, so later tests of it mean "was asked for".
    std::optional<std::vector<game::DifficultyReport::Attempt>> difficulty;
    if (!check.difficulty.empty()) {
        std::string error;
        difficulty = ReadDifficulty(check.difficulty, error);
        if (!difficulty) {
            std::cout << "check-content: --difficulty " << check.difficulty << ": " << error << '\n';
            return 2;
        }
    }
    engine::Resources resources(dir);
    engine::ItemTemplate::InstallSource(resources);
    std::vector<std::string> faults;
    game::ValidateContent(resources, faults);
    for (const std::string& fault : faults)
        std::cout << fault << '\n';

    std::vector<std::string> warnings;
    if (check.lookAlikes) {
        game::ResLoader loader(resources);
        game::LookAlikeCheck(resources, loader).CheckAll(warnings);
    }
    if (difficulty)
        DifficultyWarnings(*difficulty, check.difficulty, warnings);
    for (const std::string& warning : warnings)
        std::cout << "warning: " << warning << '\n';
    std::cout << "check-content: " << resources.ContentDir().string() << ": " << faults.size()
              << (faults.size() == 1 ? " fault" : " faults");
    // The count is printed only if an optional check ran, so "0 warnings" tells that it looked and
    // found none.
    if (check.lookAlikes || difficulty)
        std::cout << ", " << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings");
    std::cout << '\n';
    return faults.empty() ? 0 : 1;
}

} // namespace app
