#pragma once

#include "engine/ui/UiEvent.h"

#include <functional>
#include <string_view>

namespace engine {

class RectTransform;

// What a shown advert ended with.
enum class AdOutcome {
    Watched, // played to its end
    Closed,  // closed before the end
};

// An advertising network: loads and shows rewarded and interstitial adverts, a banner and
// cross promotion. Answers come on the main thread. Positions name the place in the game.
class IAdNetwork {
  public:
    virtual ~IAdNetwork() = default;

    virtual bool IsRewardReady(std::string_view position) const = 0;
    // done runs once, true when the advert was watched to its end.
    virtual void ShowReward(std::string_view position, std::function<void(bool watched)> done) = 0;
    virtual bool IsInterReady(std::string_view position) const = 0;
    virtual void ShowInter(std::string_view position) = 0;

    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool BannerShown() const = 0;

    virtual bool IsCrossPromoReady(std::string_view position) const = 0;
    virtual void ShowCrossPromo(RectTransform* container, std::string_view position) = 0;
    virtual void HideCrossPromo() = 0;

    // An advert screen covers the game right now.
    virtual bool AdShowing() const = 0;
    // Raised when a rewarded advert has become ready to show.
    virtual UiEvent<>& OnRewardReady() = 0;
};

} // namespace engine
