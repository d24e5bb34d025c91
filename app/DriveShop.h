#pragma once

#include <nlohmann/json.hpp>

namespace app {

// Adds "shop" (the shop popup: open, list height and scroll, the products on its list with their
// prices, the reward panel) and "offer" (the special offer: stored product, window, time left,
// the offer popup as shown) to a state report.
void DescribeShop(nlohmann::ordered_json& state);

} // namespace app
