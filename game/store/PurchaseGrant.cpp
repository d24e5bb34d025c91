/*
 * Turns a product's contents into changes of the player's state. Grant walks the entries and hands
 * each one to Give, which maps a kind to its call on StageManager, or on PlyxADManager for advert
 * removal. PurchaseSuccess calls Give as well for what the shop sells, so a change to the switch
 * reaches both paths.
 */
#include "game/store/PurchaseGrant.h"

#include "engine/core/Log.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/store/LimitedOfferManager.h"
#include "game/store/PlyxADManager.h"
#include "game/store/ProductCatalogue.h"

namespace game {

bool PurchaseGrant::Give(RewardType kind, int amount) {
    StageManager& store = StageManager::Instance();
    switch (kind) {
    case RewardType::HINT:
        store.AddPropHintCount(amount);
        return true;
    case RewardType::SHUFFLE:
        store.AddShuffleCount(amount);
        return true;
    case RewardType::MAGNET:
        store.AddMagnet(amount);
        return true;
    case RewardType::EXTRATIME:
        store.AddExtraTime(amount);
        return true;
    case RewardType::FREEZE:
        store.AddFreeze(amount);
        return true;
    case RewardType::GOLDCOIN:
        store.AddGoldCoin(amount);
        return true;
    case RewardType::NOADS:
        PlyxADManager::Instance().RemoveAds();
        return true;
    case RewardType::LIFE_NO_LIMITED_TIME:
        store.SetLifeNoLimited(amount);
        UBus::Publish(UBusEventType::LIFE_NO_LIMITED);
        return true;
    case RewardType::UFO_SUCKUP:
        // Leaves the switch and returns false, as a kind without a case would; Grant then logs a
        // warning and goes on with the next entry.
        break;
    }
    return false;
}

void PurchaseGrant::Grant(const ProductInfo& product) {
    for (const auto& [kind, n] : product.contents)
        if (!Give(kind, n))
            engine::Log::Warn("Purchase '{}': {} is not something a purchase can give", product.name,
                              RewardName(kind));
    // A bought offer ends its window, as buying it from the offer would have.
    LimitedOfferManager::Bought(product.name);
    // Sent once after the loop, when every entry has been handled.
    UBus::Publish(UBusEventType::GOLD_UPDATE);
    UBus::Publish(UBusEventType::PROP_QUANTITY_UPDATE);
}

} // namespace game
