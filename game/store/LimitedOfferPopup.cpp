/*
 * Shows one of three fixed offers by name, sells it through PlyxIAPManager and hands over what it
 * contains. Special_Offer holds the name: setting it picks the picture and the price, and Purchase
 * sends it to the store. The answer comes back through a callback to Purchased, which grants the
 * goods first and only then plays the coin flight and closes the frame. If the popup is gone by
 * then, the callback calls Grant directly, so Grant is static and reads the shared tables, not the
 * popup's copies.
 */
#include "game/store/LimitedOfferPopup.h"

#include "engine/core/GameObject.h"
#include "engine/core/NetFormat.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/MonoUtils.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/AudioManager.h"
#include "game/services/GameEndPopUp.h"
#include "game/services/I18n.h"
#include "game/services/UIUtils.h"
#include "game/store/LimitedOfferManager.h"
#include "game/store/PlyxIAPManager.h"
#include "game/store/PurchaseFeedback.h"
#include "game/store/PurchaseGrant.h"

#include <cmath>

namespace game {

namespace {

// The keys here decide what counts as an offer: IsOffer and PriceText both look in this table.
// Keep them equal to the keys of OfferContents, since Grant gives nothing for a name that has a
// price but no contents.
const std::map<std::string, float>& OfferPrices() {
    static const std::map<std::string, float> prices{{LimitedOfferPopup::kOffer1, 5.99f},
                                                     {LimitedOfferPopup::kOffer2, 4.99f},
                                                     {LimitedOfferPopup::kOffer3, 0.99f}};
    return prices;
}

} // namespace

const std::map<std::string, Contents>& LimitedOfferPopup::OfferContents() {
    using enum RewardType;
    static const std::map<std::string, Contents> contents{
        {kOffer1, {{NOADS, 1}, {GOLDCOIN, 500}}},
        {kOffer2, {{GOLDCOIN, 2500}, {HINT, 5}, {MAGNET, 5}, {EXTRATIME, 5}, {SHUFFLE, 5}, {FREEZE, 5}}},
        {kOffer3, {{GOLDCOIN, 500}, {HINT, 1}, {MAGNET, 1}, {EXTRATIME, 1}, {SHUFFLE, 1}, {FREEZE, 1}}},
    };
    return contents;
}

bool LimitedOfferPopup::IsOffer(const std::string& product) {
    return OfferPrices().contains(product);
}

// As a float 5.99f is about 5.9899998. Times 100 and rounded it is 599, and dividing by the double
// 100.0 gives 5.99 for the text.
std::string LimitedOfferPopup::PriceText(const std::string& product) {
    const auto it = OfferPrices().find(product);
    // Rounded to cents so that a float's tail never shows.
    return it == OfferPrices().end() ? std::string()
                                     : engine::Format("${0}", std::round(it->second * 100) / 100.0);
}

// A null popup, or one with no LimitedOfferPopup below it, is left as it is.
void LimitedOfferPopup::OpenOn(engine::GameObject* popup) {
    if (auto* offer = popup ? popup->GetComponentInChildren<LimitedOfferPopup>(true) : nullptr)
        offer->ProductName(StageManager::Instance().SpecialOfferType());
}

// Render and CollectTailed read these copies, which are empty until this runs. A name that is
// already set gets its price text here, because Render skips the price while m_prices is empty.
void LimitedOfferPopup::Awake() {
    m_contents = OfferContents();
    m_prices = OfferPrices();
    if (!Special_Offer.empty())
        if (engine::Text* price = Price.Get())
            price->Value(PriceText(Special_Offer));
}

void LimitedOfferPopup::OnEnable() {
    AudioManager::Instance()->PlayNewSound("out_of_moves_enter");
}

void LimitedOfferPopup::ProductName(const std::string& product) {
    Special_Offer = product;
    Render(product);
}

void LimitedOfferPopup::Render(const std::string& product) {
    // All pictures go off before one goes on, so changing from one offer to another never leaves
    // two showing.
    for (const engine::Ref<engine::GameObject>* picture : {&SpecialOffer, &SpecialOffer2, &SpecialOffer3})
        if (engine::GameObject* object = picture->Get())
            object->SetActive(false);
    if (engine::GameObject* countdown = CownDown.Get())
        countdown->SetActive(true);
    engine::GameObject* shown = product == kOffer1   ? SpecialOffer.Get()
                                : product == kOffer2 ? SpecialOffer2.Get()
                                : product == kOffer3 ? SpecialOffer3.Get()
                                                     : nullptr;
    if (shown)
        shown->SetActive(true);
    // A name that is none of the offers has nothing to sell.
    const bool known = m_prices.contains(product);
    if (engine::GameObject* none = NoOffer.Get())
        none->SetActive(!known);
    if (engine::GameObject* buy = BuyButton.Get())
        buy->SetActive(known);
    if (engine::RectTransform* border = Border.Get())
        border->SizeDelta({border->SizeDelta().x, kBorderHeight});
    // For an unknown name PriceText is empty, which wipes the price of the offer shown before.
    if (!m_prices.empty())
        if (engine::Text* price = Price.Get())
            price->Value(PriceText(product));
}

void LimitedOfferPopup::OnClick() {
    AudioManager::Instance()->PlayNewSound("out_of_moves_exit");
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject()))
        frame->OnCloseClick();
}

void LimitedOfferPopup::Purchase() {
    AudioManager::Instance()->PlayNewSound("Click");
    // Stops a name outside the price table before the loading sign appears or the store is asked.
    if (!IsOffer(Special_Offer))
        return;
    UIUtils::ShowForAWhile(Loading.Get(), kLoadingSeconds);
    // The store may answer after this popup is destroyed. The Ref then yields null, where a
    // captured this would dangle.
    engine::Ref<LimitedOfferPopup> self(this);
    PlyxIAPManager::Instance().Purchase(Special_Offer, [self](bool success, const std::string& product) {
        if (LimitedOfferPopup* popup = self.Get())
            popup->Purchased(success, product);
        else if (success)
            Grant(product); // the popup went away meanwhile; the purchase is still the player's
    });
}

// Nothing is granted unless Answered returns true. The product is the one named in the answer, not
// Special_Offer, which may have changed since the purchase began.
void LimitedOfferPopup::Purchased(bool success, const std::string& product) {
    if (!PurchaseFeedback::Answered(Loading.Get(), Tips.Get(), success))
        return;
    if (IsOffer(product)) {
        Grant(product);
        CollectTailed(product);
    } else if (product == "RemoveAds") {
        PurchaseFeedback::AdsRemoved(Tips.Get());
    }
}

// For a purchase answer this runs inside PlyxIAPManager::GrantOnce, which saves the goods together
// with the note that they were granted. Everything must therefore be given before this returns;
// goods given later would fall outside that write.
void LimitedOfferPopup::Grant(const std::string& product) {
    const auto it = OfferContents().find(product);
    if (it == OfferContents().end())
        return;
    LimitedOfferManager::Bought(product);
    for (const auto& [kind, amount] : it->second)
        PurchaseGrant::Give(kind, amount);
}

// The contents are already the player's: the coins fly, then the popup closes.
void LimitedOfferPopup::CollectTailed(const std::string& product) {
    const auto it = m_contents.find(product);
    if (it == m_contents.end())
        return;
    // For kOffer2 this is 2500 coins, shown as kFlyingCoins (10) flying pieces. An offer without
    // gold coins would skip the flight and still close the frame.
    if (const int coins = AmountOf(it->second, RewardType::GOLDCOIN); coins > 0)
        UIUtils::FlyDiamond(
            CoinPrefab, GetGameObject().GetComponentInParent<engine::Canvas>(), MonoUtils::CoinTarget.Get(),
            kFlyingCoins, coins,
            [](int step) {
                AudioManager::Instance()->PlayNewSound("coin_collect");
                UBus::Publish(UBusEvent{UBusEventType::GOLD_ADD, step});
            },
            [] { UBus::Publish(UBusEventType::GOLD_UPDATE); }, true);
    // Where no frame is found above this object, only the exit sound follows.
    if (GameEndPopUp* frame = GameEndPopUp::Above(GetGameObject())) {
        frame->Hide(true);
        frame->OnCheckedClick();
    }
    AudioManager::Instance()->PlayNewSound("out_of_moves_exit");
}

} // namespace game
