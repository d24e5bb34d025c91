/*
 * Fills one tile by switching its pictures on or off and writing the amount as plain digits.
 */
#include "game/home/RewardItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

#include <string>
#include <utility>

namespace game {

void RewardItem::Type(RewardType type) {
    const std::pair<RewardType, engine::GameObject*> pictures[] = {
        {RewardType::HINT, Hint.Get()},           {RewardType::MAGNET, Magnet.Get()},
        {RewardType::EXTRATIME, ExtraTime.Get()}, {RewardType::SHUFFLE, Shuffle.Get()},
        {RewardType::GOLDCOIN, GoldCoin.Get()},
    };
    // Every picture present is set, not just the match, so one left on by an earlier type is
    // switched off.
    for (const auto& [kind, picture] : pictures)
        if (picture)
            picture->SetActive(kind == type);
}

void RewardItem::Amount(int amount) {
    if (engine::Text* label = Quantity.Get())
        label->Value(std::to_string(amount));
}

} // namespace game
