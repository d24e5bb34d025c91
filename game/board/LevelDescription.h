#pragma once

#include <nlohmann/json.hpp>

namespace game {

// Adds "level" to a state report while a board is up: the stage and every active board item
// (uid, id, type, world position, match).
void DescribeLevel(nlohmann::ordered_json& state);

} // namespace game
