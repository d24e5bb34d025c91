#pragma once

#include <string>
#include <vector>

#include "engine/resources/Resources.h"

namespace game {

// Checks a content folder as the game will use it: the catalogue (readable, ids unique, templates
// present), every level file from Level0001 on (readable, ids and tag pools resolvable, containers
// well formed) and no level file beyond a gap. Appends one line per fault, naming the file and the
// field; true when it found none.
bool ValidateContent(engine::Resources& resources, std::vector<std::string>& faults);

} // namespace game
