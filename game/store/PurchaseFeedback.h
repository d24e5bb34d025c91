#pragma once

namespace engine {
class GameObject;
}

namespace game {

class TipsManager;

// What a screen that sells shows when the store answers: the busy look ends, a failure is said.
class PurchaseFeedback {
  public:
    // Hides busy; on failure shows "Purchase failed" in tips. True when the purchase went through.
    static bool Answered(engine::GameObject* busy, TipsManager* tips, bool success);
    // Advert removal bought: says "Purchase success" and removes the adverts.
    static void AdsRemoved(TipsManager* tips);
};

} // namespace game
