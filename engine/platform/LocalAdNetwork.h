#pragma once

#include "engine/core/Object.h"
#include "engine/platform/IAdNetwork.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

class GameObject;

// The advert network that runs offline: adverts "load" for a couple of seconds of real time and
// play as an in-game screen over everything, with a countdown and a close button. Watching to
// the end counts as watched; closing before that as closed. While the screen shows, game time
// stands still (time scale 0), as it does on a phone while another app covers the game; the
// screen itself counts down on real time. Tests and the drive protocol script it: readiness of
// each kind and the outcome of adverts shown from then on.
class LocalAdNetwork final : public IAdNetwork {
  public:
    // Real seconds an advert takes to load.
    static constexpr double kLoadSeconds = 2;
    // Real seconds the advert screen counts down before it may finish as watched.
    static constexpr double kAdSeconds = 5;
    // Names of the screens' objects (under the persistent scene).
    static constexpr const char* kScreenName = "AdScreen";
    static constexpr const char* kCloseButtonName = "Close";
    static constexpr const char* kBannerName = "AdBanner";

    LocalAdNetwork();
    ~LocalAdNetwork() override;
    LocalAdNetwork(const LocalAdNetwork&) = delete;
    LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

    bool IsRewardReady(std::string_view position) const override;
    void ShowReward(std::string_view position, std::function<void(bool watched)> done) override;
    bool IsInterReady(std::string_view position) const override;
    void ShowInter(std::string_view position) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool BannerShown() const override;
    // No promotions offline: never ready; showing only logs.
    bool IsCrossPromoReady(std::string_view position) const override;
    void ShowCrossPromo(RectTransform* container, std::string_view position) override;
    void HideCrossPromo() override;
    bool AdShowing() const override;
    UiEvent<>& OnRewardReady() override { return m_onRewardReady; }

    // Scripting. ready true: an advert of that kind is loaded now (a rewarded one raises
    // OnRewardReady); false: none loads until told true again.
    void RewardReady(bool ready);
    void InterReady(bool ready);
    // Adverts shown from now on end at once this way, without a screen; empty: the screen again.
    void ScriptedOutcome(std::optional<AdOutcome> outcome) { m_scripted = outcome; }
    std::optional<AdOutcome> ScriptedOutcome() const { return m_scripted; }
    // Ends the open advert screen as if the player had waited or pressed close; false when none.
    bool FinishShowing(AdOutcome outcome);
    // What the open screen shows ("rewarded" / "interstitial"), its position and seconds left.
    std::string ShowingKind() const;
    const std::string& ShowingPosition() const { return m_showing.position; }
    double ShowingSecondsLeft() const;

    // Called every frame by the network's own object; public for the object's sake.
    void Tick();

  private:
    enum class Load { Loading, Ready, NoFill };
    struct Slot {
        Load state = Load::Loading;
        double readyAt = 0;
    };
    struct Showing {
        bool open = false;
        bool rewarded = false;
        std::string position;
        double endsAt = 0;
        std::function<void(bool)> done;
        // The time scale to restore when the screen closes; unset while the game is not held.
        std::optional<float> heldTimeScale;
    };

    // Makes the network's object in the running engine when it has none (a new runtime, say).
    void EnsureHost() const;
    static bool Ready(const Slot& slot);
    void StartLoading(Slot& slot) const;
    void Open(bool rewarded, std::string_view position, std::function<void(bool)> done);
    void BuildScreen(bool rewarded);
    void Finish(AdOutcome outcome);
    void HoldGameTime();
    void ReleaseGameTime(Showing& showing) const;

    Slot m_reward;
    Slot m_inter;
    Showing m_showing;
    bool m_bannerWanted = false;
    std::optional<AdOutcome> m_scripted;
    UiEvent<> m_onRewardReady;
    // The object that ticks the network and holds its screens; null until an engine runs.
    mutable Ref<GameObject> m_host;
    Ref<GameObject> m_screen;
    Ref<GameObject> m_banner;
};

} // namespace engine
