/*
 * Starts the next special offer when its time has come and opens its popup. The stored name is the
 * only record of progress: Successor leads from empty through kOffer1 and kOffer2 to kOffer3, and
 * then to nothing. Popup tests the stage, the wait and any running window before it changes the
 * store.
 */
#include "game/store/SpecialOfferlManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/data/StageManager.h"
#include "game/services/PopupMananger.h"
#include "game/store/SpecialOfferPopup.h"

namespace game {

SpecialOfferlManager& SpecialOfferlManager::Instance() {
    static SpecialOfferlManager instance;
    return instance;
}

std::string SpecialOfferlManager::Successor(const std::string& stored) {
    if (stored.empty())
        return SpecialOfferPopup::kOffer1;
    if (stored == SpecialOfferPopup::kOffer1)
        return SpecialOfferPopup::kOffer2;
    if (stored == SpecialOfferPopup::kOffer2)
        return SpecialOfferPopup::kOffer3;
    // Reached for kOffer3 and for any unknown name; Popup takes the empty result as the end of the
    // offers.
    return "";
}

void SpecialOfferlManager::Popup(PopupMananger& popupMananger) {
    StageManager& store = StageManager::Instance();
    if (store.Stage() < kFromStage)
        return;
    const std::string stored = store.SpecialOfferType();
    // The wait depends on the offer already stored, not on the one about to start.
    const double days = stored == SpecialOfferPopup::kOffer3 ? kLastWindowDays : kWindowDays;
    if (!store.CanShowLimitedOffer(days) || store.LimitedContinued())
        return;
    const std::string next = Successor(stored);
    if (next.empty())
        return; // every offer has had its window; the stored name stays
    // Name and start time are stored before the popup opens, so the window runs even if opening it
    // fails.
    store.SpecialOfferType(next);
    store.SetLimitedStart(engine::Time::LocalTicks());
    try {
        engine::GameObject* popup = popupMananger.PopUp(PopupWidget::SPECIAL_OFFER, true);
        SpecialOfferPopup::OpenOn(popup);
    } catch (const PopupMissing&) {
        // logged by the manager; the window has started and shows in the shop
    }
}

} // namespace game
