#pragma once

#include <string>
#include <vector>

#include "engine/resources/Resources.h"

namespace game {

// Checks a content folder as the game will use it: the catalogue (readable, ids unique, templates
// present), every level file from Level0001 on (readable, ids and tag pools resolvable, containers
// well formed), no level file beyond a gap, the locales, the sounds and the product catalogue.
// Appends one line per fault, naming the file and the field; true when it found none.
bool ValidateContent(engine::Resources& resources, std::vector<std::string>& faults);

class Level;
class ResLoader;

// The checks of one level that has been read without fault, as ValidateContent makes them:
// containers well formed, ids and tag pools resolvable, templates makeable. The level itself is
// not changed. Appends one line per fault; true when the level can be played.
bool ValidateLevel(const Level& level, const ResLoader& loader, std::vector<std::string>& faults);

} // namespace game
