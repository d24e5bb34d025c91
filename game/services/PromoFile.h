#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace game {

// One of the maker's other games in the promotion list.
struct PromoFile {
    std::string gameName;
    std::string storeId;  // a store application id, or a full web link
    std::string package;  // the promoted application's identifier
    std::string videoUrl; // name of a packaged video under "Video/"
    float weight = 0;     // relative chance of being picked
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(PromoFile, gameName, storeId, package, videoUrl, weight)

} // namespace game
