/*
 * Runs the shop screen from opening to the delivery of a purchase. OnEnable shows or hides the
 * running offer, sizes the list to the rows on view and fills the prices. Purchase sends a product
 * name to PlyxIAPManager, and the answer goes to Purchased, which branches on offer, advert
 * removal or plain contents and has ShowPanel pass the contents to PurchaseSuccess. Awake must
 * have filled m_contents by then, as ShowPanel finds nothing without it. If the shop has gone when
 * the answer comes, the callback grants the purchase without any panel.
 */
#include "game/store/ShopManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/StageManager.h"
#include "game/data/UBus.h"
#include "game/services/AudioManager.h"
#include "game/services/I18n.h"
#include "game/services/UIUtils.h"
#include "game/store/LimitedOfferManager.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/store/PlyxADManager.h"
#include "game/store/PlyxIAPManager.h"
#include "game/store/PurchaseFeedback.h"
#include "game/store/PurchaseSuccess.h"

namespace game {

const std::vector<std::pair<std::string, Contents>>& ShopManager::Products() {
    using enum RewardType;
    // Built on the first call and constant from then on, so the pointers that ContentsOf returns
    // into it stay valid.
    static const std::vector<std::pair<std::string, Contents>> products{
        {"MasterBundle",
         {{GOLDCOIN, 500}, {HINT, 5}, {MAGNET, 5}, {EXTRATIME, 5}, {SHUFFLE, 5}, {FREEZE, 5}}},
        {"SuperBundle",
         {{GOLDCOIN, 1000}, {HINT, 10}, {MAGNET, 10}, {EXTRATIME, 10}, {SHUFFLE, 10}, {FREEZE, 10}}},
        {"MegaBundle",
         {{GOLDCOIN, 2000},
          {HINT, 20},
          {MAGNET, 20},
          {EXTRATIME, 20},
          {SHUFFLE, 20},
          {FREEZE, 20},
          {LIFE_NO_LIMITED_TIME, 6}}},
        {"GiantBundle",
         {{GOLDCOIN, 4000},
          {HINT, 40},
          {MAGNET, 40},
          {EXTRATIME, 40},
          {SHUFFLE, 40},
          {FREEZE, 40},
          {LIFE_NO_LIMITED_TIME, 12}}},
        {"LegendaryBundle",
         {{GOLDCOIN, 8000},
          {HINT, 80},
          {MAGNET, 80},
          {EXTRATIME, 80},
          {SHUFFLE, 80},
          {FREEZE, 80},
          {LIFE_NO_LIMITED_TIME, 24}}},
        {"150Coins", {{GOLDCOIN, 150}}},
        {"500Coins", {{GOLDCOIN, 500}}},
        {"1000Coins", {{GOLDCOIN, 1000}}},
        // As every coin pack's name says.
        {"2000Coins", {{GOLDCOIN, 2000}}},
    };
    return products;
}

const Contents* ShopManager::ContentsOf(const std::string& product) {
    for (const auto& [name, contents] : Products())
        if (name == product)
            return &contents;
    return nullptr;
}

void ShopManager::Awake() {
    for (const auto& [name, contents] : Products())
        m_contents[name] = contents;
    // Offers join the same map so that ShowPanel can serve them too; an offer with the name of a
    // bundle would replace its contents.
    for (const auto& [name, contents] : LimitedOfferPopup::OfferContents())
        m_contents[name] = contents;
}

bool ShopManager::OfferShown() const {
    const engine::GameObject* offer = SpecialOffer.Get();
    return offer && offer->ActiveSelf();
}

void ShopManager::SetListHeight(float height) {
    if (engine::RectTransform* content = Content.Get())
        content->SizeDelta({content->SizeDelta().x, height});
}

float ShopManager::ListHeight() const {
    const engine::RectTransform* content = Content.Get();
    return content ? content->SizeDelta().y : 0.0f;
}

void ShopManager::OnEnable() {
    StageManager& store = StageManager::Instance();
    // Comes before FitList, which reads whether the offer block is active.
    if (engine::GameObject* offer = SpecialOffer.Get()) {
        const bool running = store.LimitedContinued();
        offer->SetActive(running);
        if (running)
            if (auto* popup = offer->GetComponentInChildren<LimitedOfferPopup>(true)) {
                // The offer may have changed since the shop was last open, so the block is given
                // the stored name and drawn again.
                popup->Special_Offer = store.SpecialOfferType();
                popup->Render(popup->Special_Offer);
            }
    }
    const bool more = MoreOffers && MoreOffers->ActiveSelf();
    FitList();
    // The Details rows and the MoreOffers object take turns: the rows stay hidden until MoreOffer
    // swaps them in.
    for (const auto& row : Details)
        if (engine::GameObject* object = row.Get())
            object->SetActive(!more);
    FillPrices();
    UBus::Publish(UBusEventType::GOLD_SHOW);
}

void ShopManager::OnDisable() {
    UBus::Publish(UBusEventType::GOLD_HIDE);
}

void ShopManager::FillPrices() {
    for (const auto& [product, label] : Prices)
        if (engine::Text* text = label.Get())
            text->Value(PlyxIAPManager::Instance().PriceText(product));
}

void ShopManager::MoreOffer() {
    AudioManager::Instance()->PlayNewSound("Click");
    for (const auto& row : Details)
        if (engine::GameObject* object = row.Get())
            object->SetActive(true);
    if (engine::GameObject* more = MoreOffers.Get())
        more->SetActive(false);
    // Must follow the hiding of MoreOffers, since FitList picks the full height from its being
    // inactive.
    FitList();
}

void ShopManager::FitList() {
    const bool more = MoreOffers && MoreOffers->ActiveSelf();
    // With the offer block shown the height is 2380, or 5100 once MoreOffers is hidden. Without
    // the block 553 comes off, leaving 1827 or 4547.
    SetListHeight((more ? content_height : content_full_height) - (OfferShown() ? 0 : special_height));
}

void ShopManager::HideOffer() {
    if (engine::GameObject* offer = SpecialOffer.Get())
        offer->SetActive(false);
    // The rows below move up; the list keeps no empty stretch at its end.
    FitList();
}

void ShopManager::ShowLoading() {
    // Whatever the store does, the shop is usable again after a while.
    UIUtils::ShowForAWhile(Loading.Get(), kLoadingSeconds);
}

void ShopManager::Purchase(const std::string& product) {
    ShowLoading();
    AudioManager::Instance()->PlayNewSound("Click");
    // The offer block buys by a fixed name, which is exchanged here for the stored name of the
    // running offer. The answer is then handled under the name the callback reports.
    const std::string name = product == kRunningOffer ? StageManager::Instance().SpecialOfferType() : product;
    // The store may answer after the shop is destroyed, so the callback holds a Ref and not this.
    engine::Ref<ShopManager> self(this);
    PlyxIAPManager::Instance().Purchase(name, [self](bool success, const std::string& bought) {
        if (ShopManager* shop = self.Get()) {
            shop->Purchased(success, bought);
            return;
        }
        // The shop went away meanwhile; what was bought is still the player's.
        if (!success)
            return;
        // The same three cases as in Purchased, but with no panel, tips or busy look to update.
        if (LimitedOfferPopup::IsOffer(bought)) {
            LimitedOfferPopup::Grant(bought);
        } else if (bought == "RemoveAds") {
            PlyxADManager::Instance().RemoveAds();
        } else if (const Contents* contents = ContentsOf(bought)) {
            PurchaseSuccess::Grant(*contents);
        }
    });
}

void ShopManager::Purchased(bool success, const std::string& product) {
    if (!PurchaseFeedback::Answered(Loading.Get(), Tips.Get(), success))
        return;
    // Offers are tested first because m_contents holds them as well; the last branch would show
    // the panel but leave the offer's window open and its block in the list.
    if (LimitedOfferPopup::IsOffer(product)) {
        LimitedOfferManager::Bought(product);
        // The panel grants the rest; advert removal is the buyer's.
        if (product == LimitedOfferPopup::kOffer1)
            PlyxADManager::Instance().RemoveAds();
        HideOffer();
        ShowPanel(product);
    } else if (product == "RemoveAds") {
        PurchaseFeedback::AdsRemoved(Tips.Get());
    } else if (m_contents.contains(product)) {
        ShowPanel(product);
    }
}

void ShopManager::ShowPanel(const std::string& product) {
    engine::GameObject* panel = PurchasepSuccess.Get();
    auto* success = panel ? panel->GetComponent<PurchaseSuccess>() : nullptr;
    const auto it = m_contents.find(product);
    // With no panel to show the reward, known contents are still granted, so the purchase is not
    // lost. A name missing from m_contents gives nothing.
    if (!success || it == m_contents.end()) {
        if (it != m_contents.end())
            PurchaseSuccess::Grant(it->second);
        return;
    }
    panel->SetActive(true);
    // The panel is reused, so without this each purchase would add one more listener. It also
    // drops listeners added from elsewhere.
    success->OnComplete.RemoveAllListeners();
    engine::Ref<engine::GameObject> shown(panel);
    success->OnComplete.AddListener([shown] {
        if (engine::GameObject* object = shown.Get())
            object->SetActive(false);
    });
    // Comes last, once the listener that hides the panel is in place; this call also grants the
    // contents.
    success->SetProp(it->second);
}

void ShopManager::Restore() {
    ShowLoading();
    AudioManager::Instance()->PlayNewSound("Click");
    // Only the busy object is captured, so a restore that succeeds still removes the adverts after
    // the shop has gone.
    engine::Ref<engine::GameObject> busy(Loading.Get());
    PlyxIAPManager::Instance().Restore([busy](bool restored) {
        // The answer is in: the shop need not wait out the busy look.
        if (engine::GameObject* loading = busy.Get())
            loading->SetActive(false);
        if (restored)
            PlyxADManager::Instance().RemoveAds();
    });
}

} // namespace game
