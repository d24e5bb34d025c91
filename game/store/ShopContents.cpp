/*
 * Looks kinds up in a product's contents entry by entry; if a kind is repeated, AmountOf returns
 * the first amount, not the sum.
 */
#include "game/store/ShopContents.h"

namespace game {

int AmountOf(const Contents& contents, RewardType kind) {
    for (const auto& [type, amount] : contents)
        if (type == kind)
            return amount;
    return 0;
}

bool Holds(const Contents& contents, RewardType kind) {
    for (const auto& entry : contents)
        if (entry.first == kind)
            return true;
    return false;
}

} // namespace game
