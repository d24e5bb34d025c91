#include "game/store/PurchaseGrant.h"

#include "engine/core/Log.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/store/PlyxADManager.h"
#include "game/store/ProductCatalogue.h"

namespace game {

void PurchaseGrant::Grant(const ProductInfo& product) {
    StageManager& store = StageManager::Instance();
    for (const auto& [kind, n] : product.contents) {
        switch (kind) {
        case RewardType::HINT:
            store.AddPropHintCount(n);
            break;
        case RewardType::SHUFFLE:
            store.AddShuffleCount(n);
            break;
        case RewardType::MAGNET:
            store.AddMagnet(n);
            break;
        case RewardType::EXTRATIME:
            store.AddExtraTime(n);
            break;
        case RewardType::FREEZE:
            store.AddFreeze(n);
            break;
        case RewardType::GOLDCOIN:
            store.AddGoldCoin(n);
            break;
        case RewardType::NOADS:
            PlyxADManager::Instance().RemoveAds();
            break;
        case RewardType::LIFE_NO_LIMITED_TIME:
            store.SetLifeNoLimited(n);
            UBus::Publish(UBusEventType::LIFE_NO_LIMITED);
            break;
        case RewardType::UFO_SUCKUP:
            engine::Log::Warn("Purchase '{}': UFO_SUCKUP is not something a purchase can give", product.name);
            break;
        }
    }
    // A bought offer ends its window, as buying it from the offer would have.
    if (product.name == "Special Offer")
        store.SpecialOfferBuy(true);
    if (product.name == "Special Offer" || product.name == "Special Offer 2" || product.name == "Special Offer 3")
        store.SetLimitedStart(0);
    UBus::Publish(UBusEventType::GOLD_UPDATE);
    UBus::Publish(UBusEventType::PROP_QUANTITY_UPDATE);
}

} // namespace game
