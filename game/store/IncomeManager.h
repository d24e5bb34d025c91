#pragma once

#include "game/services/Singleton.h"

#include <string_view>

namespace game {

class PopupMananger;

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

    // Set in the scene: where the advert break opens. Unset, the break opens in the popup manager
    // of the loaded scenes, if there is one.
    engine::Ref<PopupMananger> popupMananger;

    bool IsCoolDown() const;
    // Asks for an interstitial at position ("merge", "next", "replay").
    void ShowInter(std::string_view position);
    // A rewarded advert has just paid out.
    void ShowReward();

  private:
    // Opens or hides the AD_BREAK popup, without animation.
    void AdBreak(bool show) const;
};

} // namespace game
