#pragma once

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <cstdint>

namespace engine {
class GameObject;
class Text;
} // namespace engine

namespace game {

struct AdEventArgs;
class PlyxADManager;
struct UBusEvent;

// Shows the lives and runs their regeneration once a second while active: one life back per
// 30 minutes, the ones that came due while nothing ran granted in one go. Offers a life for an
// advert and a refill for coins (the content of the out-of-lives popup).
class HealthPoint final : public engine::Component {
  public:
    static constexpr int kRefillCoins = 150;

    // Set in the scene.
    engine::Ref<engine::Text> Quantity;
    engine::Ref<engine::Text> Timer;
    engine::Ref<engine::GameObject> Infinite;

    void AdClaim();
    void GoldClaim();
    void OnReWardReady(PlyxADManager& sender, const AdEventArgs& args);
    void HandleUbusEvent(const UBusEvent& evt);

    void OnEnable() override;
    void OnDisable() override;

    // One regeneration step (exposed for tests).
    void Tick();

  private:
    void RedrawQuantity();
    void StartTicking();
    void StopTicking();
    engine::Routine TickEverySecond();
    void Confirm();
    void SetTimer(const std::string& text);

    engine::RoutineHandle m_ticking{};
    bool m_stopTicking = false;
    uint64_t m_rewardListener = 0;
};

} // namespace game
