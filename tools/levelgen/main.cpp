// Writes the packaged level files from the item catalogue. The output depends only on the
// catalogue, the stage count and the seed, so regenerating gives byte-identical files. Every level
// is read back and checked by the game's own loaders and content check before it is kept.
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/ItemTemplate.h"
#include "engine/resources/Resources.h"
#include "game/data/ContentValidator.h"
#include "game/data/JsonReader.h"
#include "game/data/Level.h"
#include "game/data/ResLoader.h"
#include "tools/levelgen/Generator.h"
#include "tools/levelgen/GeneratorCatalogue.h"
#include "tools/levelgen/GeneratorRules.h"

namespace fs = std::filesystem;

namespace {

// The faults of one generated level: the game's reading and content check, then the design rules.
std::vector<std::string> Check(const levelgen::LevelPlan& plan, const std::string& text,
                               const levelgen::GeneratorCatalogue& catalogue) {
    game::JsonReader reader("Level file " + levelgen::FileName(plan.stage));
    std::vector<std::string> faults;
    std::shared_ptr<game::Level> level;
    if (const auto json = reader.Parse(text)) {
        level = game::Level::Read(*json, reader, "", true);
    }
    faults = reader.Faults();
    if (!level || !faults.empty()) {
        return faults;
    }
    level->stage = plan.stage;
    level->source = levelgen::FileName(plan.stage);
    game::ValidateLevel(*level, catalogue.Loader(), faults);
    // The design rules look at the level as the game will play it.
    std::vector<std::string> ignored;
    catalogue.Loader().FormatLevel(*level, ignored);
    for (const std::string& fault : levelgen::CheckDesign(*level, catalogue)) {
        faults.push_back(levelgen::FileName(plan.stage) + ": " + fault);
    }
    return faults;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Writes the level files Json/level/levels/easy/LevelNNNN.json from the item catalogue."};
    std::string contentDir = "content";
    std::string outDirOption;
    int count = levelgen::kDefaultCount;
    std::uint32_t seed = levelgen::kDefaultSeed;
    bool summary = false;
    cli.add_option("--content", contentDir, "content folder (holds Json/level/Items.json)");
    cli.add_option("--out", outDirOption, "folder for the level files (default: the content folder's)");
    cli.add_option("--count", count, "number of stages")->check(CLI::Range(1, 9999));
    cli.add_option("--seed", seed, "generator seed");
    cli.add_flag("--summary", summary, "print one line per level");
    CLI11_PARSE(cli, argc, argv);

    engine::Log::SetConsoleLevel(engine::Log::Level::Off); // faults are printed below
    if (const auto problem = engine::Resources::ContentDirProblem(contentDir)) {
        std::cerr << "levelgen: " << contentDir << ": " << *problem << "\n";
        return 1;
    }
    engine::Resources resources(contentDir);
    engine::ItemTemplate::InstallSource(resources);
    game::ResLoader loader(resources);
    if (!loader.CatalogueLoaded()) {
        std::cerr << "levelgen: " << contentDir << ": the catalogue cannot be read (run check-content)\n";
        return 1;
    }
    const levelgen::GeneratorCatalogue catalogue(loader);
    if (const auto missing = catalogue.Missing(); !missing.empty()) {
        std::cerr << "levelgen: the catalogue lacks \"" << missing.front() << "\"\n";
        return 1;
    }

    const fs::path outDir =
        outDirOption.empty() ? fs::path(contentDir) / "Json/level/levels/easy" : fs::path(outDirOption);
    fs::create_directories(outDir);
    const levelgen::Generator generator(catalogue, seed, count);
    bool ok = true;
    for (int stage = 1; stage <= count; ++stage) {
        const levelgen::LevelPlan level = generator.Make(stage);
        const std::string text = level.ToJson().dump(2) + "\n";
        for (const std::string& fault : Check(level, text, catalogue)) {
            std::cerr << "levelgen: " << fault << "\n";
            ok = false;
        }
        std::ofstream out(outDir / levelgen::FileName(stage), std::ios::binary | std::ios::trunc);
        out << text;
        if (!out) {
            std::cerr << "levelgen: cannot write " << (outDir / levelgen::FileName(stage)).string() << "\n";
            return 1;
        }
        if (summary) {
            std::cout << level.Summary(generator.IsHard(stage)) << "\n";
        }
    }
    // Files past the last stage would make the game think there are more stages.
    const std::regex levelFile(R"(Level(\d{4,})\.json)");
    for (const auto& file : fs::directory_iterator(outDir)) {
        std::smatch m;
        const std::string name = file.path().filename().string();
        if (std::regex_match(name, m, levelFile) && std::stoi(m[1].str()) > count) {
            fs::remove(file.path());
        }
    }
    if (!ok) {
        std::cerr << "levelgen: some levels are faulty (see above)\n";
        return 1;
    }
    std::cout << "levelgen: wrote " << count << " levels to " << outDir.string() << "\n";
    return 0;
}
