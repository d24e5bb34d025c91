#pragma once

#include "game/data/RewardType.h"

namespace game {

struct ProductInfo;

// Gives the player everything a product holds, straight into the player state store, with what
// the buyer of an offer would also have done. Used for a purchase that was charged but whose
// buyer never got to grant it (the game was killed in between); the shop and the offers grant
// their own purchases with their panels.
class PurchaseGrant {
  public:
    static void Grant(const ProductInfo& product);
    // One kind of reward into the player state store (NOADS removes the adverts); false for a kind
    // that no purchase gives.
    static bool Give(RewardType kind, int amount);
};

} // namespace game
