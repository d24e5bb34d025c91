#pragma once

#include <nlohmann/json.hpp>

namespace game {

// "More games": an overlay over every scene with the promotion panel and buttons to show another
// pick or close it.
class CrossPromoScreen {
  public:
    static void Open();
    static void Close();
    static bool IsOpen();
    // The drive protocol's "promo" member.
    static void Describe(nlohmann::ordered_json& state);
};

} // namespace game
