#pragma once

#include <string>

namespace game {

class PopupMananger;

// Decides when a new special-offer window opens and pops the offer up. The offers come one after
// another: "Special Offer", "Special Offer 2", "Special Offer 3", then no more.
class LimitedOfferManager {
  public:
    static constexpr int kFromStage = 4;
    static constexpr double kWindowDays = 2;
    static constexpr double kLastWindowDays = 3;

    static LimitedOfferManager& Instance();

    // The offer that follows stored (empty: none follows).
    static std::string Successor(const std::string& stored);

    // Opens the next offer in a new window when one is due.
    void Popup(PopupMananger& popupMananger);
    // A bought offer ends its window at once, and the first one is remembered as bought; any other
    // product changes nothing here.
    static void Bought(const std::string& product);
};

} // namespace game
