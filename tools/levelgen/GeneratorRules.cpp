/*
 * Checks a level against the generator's design rules and returns a message for each breach found,
 * so an empty list means the level passed. Goals are read first, because the decoy and tutorial
 * checks need their ids; board, containers and item total follow.
 */
#include "tools/levelgen/GeneratorRules.h"

#include <algorithm>
#include <set>

#include "tools/levelgen/Generator.h"
#include "tools/levelgen/LevelPlan.h"

namespace levelgen {

std::vector<std::string> CheckDesign(const game::Level& level, const GeneratorCatalogue& catalogue) {
    std::vector<std::string> faults;
    std::set<std::string> goalIds;
    std::set<std::string> boardIds;
    for (const auto& group : level.goals) {
        for (const auto& meta : group) {
            if (!catalogue.IsOrdinary(meta->id)) {
                faults.push_back("goal \"" + meta->id + "\" is not an ordinary item");
            }
            goalIds.insert(meta->id);
        }
    }
    for (const auto& meta : level.board) {
        boardIds.insert(meta->id);
        if (goalIds.contains(meta->id)) {
            faults.push_back("\"" + meta->id + "\" is both a goal and a decoy");
        }
    }
    const bool chest = level.Container.Contains(kSmallChest);
    // A key that lies inside a container does not count here.
    const bool key = std::any_of(level.board.begin(), level.board.end(),
                                 [](const auto& meta) { return meta->id == kChestKey && !meta->container; });
    if (key && !chest) {
        faults.push_back("a chest key without a chest");
    }
    std::set<std::string> boxes;
    for (const auto& [name, entries] : level.Container) {
        // A substring match accepts numbered names, and the set counts each name once.
        if (name.find(kMysteryBox) != std::string::npos) {
            boxes.insert(name);
        }
    }
    // Every box is an object of its own on the board besides what it holds.
    if (level.ItemCount() + static_cast<long long>(boxes.size()) > kMaxItems) {
        // An ItemCount() of 199 with 2 boxes makes 201, one over the limit.
        faults.push_back("more than " + std::to_string(kMaxItems) + " items");
    }
    // Goals count as well as the board: the first stage's tutorial item is a goal card, not a
    // decoy.
    const auto needs = [&](int stage, const std::string& id) {
        if (level.stage == stage && !boardIds.contains(id) && !goalIds.contains(id)) {
            faults.push_back("the tutorial on this stage needs \"" + id + "\"");
        }
    };
    needs(1, kTutorialItem);
    needs(kLightningStage, kLightning);
    needs(kClockStage, kClock);
    needs(kEnlargerStage, kEnlarger);
    needs(kChestStage, kChestKey);
    // Boxes are known by container name, not by item id, so needs() cannot find them and the set
    // is tested instead.
    if (level.stage == kMysteryStage && boxes.empty()) {
        faults.push_back("the tutorial on this stage needs a mystery box");
    }
    return faults;
}

} // namespace levelgen
