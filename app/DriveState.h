#pragma once

#include <nlohmann/json.hpp>

namespace app {

// The drive protocol's "state": everything it reports of the game, put together here from the
// game's read-only queries, so that the protocol's shape lives in one place.
void DescribeGame(nlohmann::ordered_json& state);
// The "ads" member alone.
nlohmann::ordered_json DescribeAds();

} // namespace app
