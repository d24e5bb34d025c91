#pragma once

#include "game/data/RewardType.h"
#include "game/store/ProductCatalogue.h"

namespace game {

// What a product grants, entry by entry in the order shown (the order places the pictures).
// LIFE_NO_LIMITED_TIME counts hours.
using Contents = ProductContents;

// The amount of kind in contents, 0 when absent.
int AmountOf(const Contents& contents, RewardType kind);
bool Holds(const Contents& contents, RewardType kind);

} // namespace game
