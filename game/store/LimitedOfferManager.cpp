/*
 * Moves the player through a fixed chain of special offers, one time window each. StageManager
 * keeps the current offer's name and the window's start. Popup advances the chain when a window is
 * due, and Bought ends the running window early.
 */
#include "game/store/LimitedOfferManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/data/StageManager.h"
#include "game/services/PopupMananger.h"
#include "game/store/LimitedOfferPopup.h"

namespace game {

LimitedOfferManager& LimitedOfferManager::Instance() {
    static LimitedOfferManager instance;
    return instance;
}

std::string LimitedOfferManager::Successor(const std::string& stored) {
    if (stored.empty())
        return LimitedOfferPopup::kOffer1;
    if (stored == LimitedOfferPopup::kOffer1)
        return LimitedOfferPopup::kOffer2;
    if (stored == LimitedOfferPopup::kOffer2)
        return LimitedOfferPopup::kOffer3;
    // The third offer has no successor, and neither has an unknown name.
    return "";
}

void LimitedOfferManager::Bought(const std::string& product) {
    if (!LimitedOfferPopup::IsOffer(product))
        return;
    StageManager& store = StageManager::Instance();
    if (product == LimitedOfferPopup::kOffer1)
        store.SpecialOfferBuy(true);
    store.SetLimitedStart(0);
}

void LimitedOfferManager::Popup(PopupMananger& popupMananger) {
    StageManager& store = StageManager::Instance();
    if (store.Stage() < kFromStage)
        return;
    const std::string stored = store.SpecialOfferType();
    // The length follows the stored offer, not the next one: 3 days when the third is stored,
    // otherwise 2, also when none is stored yet.
    const double days = stored == LimitedOfferPopup::kOffer3 ? kLastWindowDays : kWindowDays;
    if (!store.CanShowLimitedOffer(days) || store.LimitedContinued())
        return;
    const std::string next = Successor(stored);
    if (next.empty())
        return; // every offer has had its window; the stored name stays
    // Name and start are stored before the popup opens, so a missing popup cannot undo the new
    // window.
    store.SpecialOfferType(next);
    store.SetLimitedStart(engine::Time::LocalTicks());
    try {
        engine::GameObject* popup = popupMananger.PopUp(PopupWidget::SPECIAL_OFFER, true);
        LimitedOfferPopup::OpenOn(popup);
    } catch (const PopupMissing&) {
        // logged by the manager; the window has started and shows in the shop
    }
}

} // namespace game
