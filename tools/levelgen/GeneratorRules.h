#pragma once

#include <string>
#include <vector>

#include "game/data/Level.h"
#include "tools/levelgen/GeneratorCatalogue.h"

namespace levelgen {

// The generator's own design rules, over a level the game has read and formatted (ids resolved).
// What makes a level unplayable is the game's content check; these are about a good level: goals
// are ordinary items and never decoys, a key only with its chest, a pile the box shows well,
// and the item each stage's tutorial needs.
std::vector<std::string> CheckDesign(const game::Level& level, const GeneratorCatalogue& catalogue);

} // namespace levelgen
