#pragma once

#include <nlohmann/json.hpp>

namespace app {

// Adds "home" to a state report on the home screen: the ring's fill, both chests as shown and
// the lives display's texts.
void DescribeHome(nlohmann::ordered_json& state);

} // namespace app
