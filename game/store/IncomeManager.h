#pragma once

#include "game/services/Singleton.h"

#include <functional>
#include <string_view>

namespace game {

// Interstitial pacing: screens ask for an interstitial at a named position, and it shows only when
// enough real time has passed since the last interstitial and since the last rewarded advert.
// The adverts themselves come from PlyxADManager.
class IncomeManager final : public Singleton<IncomeManager> {
  public:
    static constexpr double kInterCoolDown = 120;
    static constexpr double kRewardCoolDown = 63;
    // The advert-break pause before the interstitial starts.
    static constexpr double kBreakDelay = 0.7;
    static constexpr const char* kGameType = "default";

    // Real time since start-up of the last interstitial started and the last reward paid out.
    double inter_last_time = 0;
    double reward_last_time = 0;

    // The advert-break popup, opened (true) before the interstitial and hidden (false) when it
    // starts; unset shows none.
    std::function<void(bool show)> AdBreak;

    bool IsCoolDown() const;
    // Asks for an interstitial at position ("merge", "next", "replay").
    void ShowInter(std::string_view position);
    // A rewarded advert has just paid out.
    void ShowReward();
};

} // namespace game
