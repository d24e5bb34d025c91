#pragma once

#include "engine/platform/IAdNetwork.h"
#include "engine/ui/UiEvent.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class RectTransform;
class SettingsStore;
} // namespace engine

namespace game {

// Arguments of the reward-ready event; the sender says everything there is.
struct AdEventArgs {};

// The game's one door to adverts. Every call names the advertising position and, where asked, the
// game type ("default"). Answers and events reach the game on the main thread. Once adverts are
// removed, banners and interstitials stop; rewarded adverts stay, since the player asks for them.
class PlyxADManager {
  public:
    static constexpr std::string_view kDefaultGameType = "default";
    // Settings-store key: 1 once the player bought or restored advert removal.
    static constexpr std::string_view AdRemovedKey = "ads_removed";

    using RewardReadyEvent = engine::UiEvent<PlyxADManager&, const AdEventArgs&>;

    // store must outlive this; without a network a LocalAdNetwork serves.
    explicit PlyxADManager(engine::SettingsStore& store,
                           std::unique_ptr<engine::IAdNetwork> network = nullptr);
    ~PlyxADManager();
    PlyxADManager(const PlyxADManager&) = delete;
    PlyxADManager& operator=(const PlyxADManager&) = delete;

    // The service start-up installed. Used before that, one over a memory-only store and the local
    // network is made (and says so).
    static PlyxADManager& Instance();
    static void SetInstance(PlyxADManager* manager);
    static bool HasInstance();

    bool IsRewardReady(const std::string& position,
                       const std::string& gameType = std::string(kDefaultGameType)) const;
    // callback runs once, through the main-thread queue: true when the advert was watched through.
    // With no advert ready it answers false.
    void ShowReward(const std::string& position, std::function<void(bool)> callback,
                    const std::string& gameType = std::string(kDefaultGameType));
    // Raised when a rewarded advert has become available. Subscribe while active, remove the
    // listener (by its id) when inactive.
    RewardReadyEvent& OnRewardReady() { return m_onRewardReady; }

    bool IsInterReady(const std::string& position,
                      const std::string& gameType = std::string(kDefaultGameType)) const;
    void ShowInter(const std::string& position, const std::string& gameType = std::string(kDefaultGameType));

    void ShowBanner();
    // The player has bought or restored advert removal; remembered in the store at once.
    void RemoveAds();
    bool AdRemoved() const;

    bool IsCrossPromoReady(const std::string& position,
                           const std::string& gameType = std::string(kDefaultGameType)) const;
    void ShowCrossPromo(engine::RectTransform* contrianer, const std::string& position,
                        const std::string& gameType = std::string(kDefaultGameType));
    void HideCrossPromo();

    engine::IAdNetwork& Network() { return *m_network; }
    const engine::IAdNetwork& Network() const { return *m_network; }

  private:
    void RaiseRewardReady();

    engine::SettingsStore& m_store;
    std::unique_ptr<engine::IAdNetwork> m_network;
    RewardReadyEvent m_onRewardReady;
    uint64_t m_networkListener = 0;
    // Lets a queued event tell whether this manager still exists.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace game
