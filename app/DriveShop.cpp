/*
 * Turns the shop and special-offer widgets into JSON, reading what the labels and objects hold
 * now. DescribeShop finds both popups through the current popup manager; Shop then walks the list
 * under the shop's Content, while Offer joins the stored offer with the popup that shows it. A
 * widget that is not there leaves a null, an empty string or a missing key, so a report can be
 * taken at any moment. Offer takes the StageManager instance without a test of its own:
 * DescribeGame has checked HasInstance before it calls DescribeShop.
 */
#include "app/DriveShop.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/data/RewardType.h"
#include "game/data/StageManager.h"
#include "game/props/TipsManager.h"
#include "game/services/PopupMananger.h"
#include "game/store/LimitedCountDown.h"
#include "game/store/LimitedOfferPopup.h"
#include "game/store/PurchaseSuccess.h"
#include "game/store/ShopManager.h"

namespace app {

using namespace game;
using Json = nlohmann::ordered_json;

namespace {

// A missing label reads as an empty string, so "price" and "amount" stay strings in each entry.
std::string TextOf(const engine::Text* text) {
    return text ? text->Value() : std::string();
}

// The pictures the reward panel shows now, with where each stands.
Json Rewards(const PurchaseSuccess& panel) {
    // Starting from array() makes a panel with no active picture report [] and not null.
    Json rewards = Json::array();
    for (RewardType kind : PurchaseSuccess::kPictured) {
        const engine::RectTransform* picture = panel.Picture(kind);
        if (!picture || !picture->GetGameObject().ActiveSelf())
            continue;
        const glm::vec2 at = picture->AnchoredPosition();
        // The argument true also finds a label on an inactive child, so an amount can be reported
        // while its label is hidden.
        const auto* label = picture->GetGameObject().GetComponentInChildren<engine::Text>(true);
        rewards.push_back(
            {{"kind", std::string(RewardName(kind))}, {"amount", TextOf(label)}, {"position", {at.x, at.y}}});
    }
    return rewards;
}

// Works on a closed shop too: the caller passes open separately, and the list is described either
// way. "products" needs Content, and the two scroll keys also need a ScrollRect on Content's
// direct parent.
Json Shop(const ShopManager& shop, bool open) {
    Json out;
    out["open"] = open;
    out["listHeight"] = shop.ListHeight();
    if (const engine::RectTransform* content = shop.Content.Get()) {
        const engine::Transform* window = content->GetTransform().Parent();
        if (const auto* scroll =
                window ? window->GetGameObject().GetComponent<engine::ScrollRect>() : nullptr) {
            out["scroll"] = scroll->Offset();
            out["maxScroll"] = scroll->MaxOffset();
        }
        // The rows in the list's order, as the player sees them.
        Json products = Json::array();
        for (const engine::Transform* row : content->GetTransform().Children()) {
            const engine::GameObject& object = row->GetGameObject();
            if (!object.ActiveSelf())
                continue;
            // Offer rows are tested first and named by their product, not by their object. The
            // continue keeps such a row from being listed a second time when its object name is
            // also a key of Prices.
            if (const auto* offer = object.GetComponent<LimitedOfferPopup>()) {
                products.push_back({{"name", offer->ProductName()}, {"price", TextOf(offer->Price.Get())}});
                continue;
            }
            // Price labels are looked up by the row object's name; an active row with no entry in
            // Prices is left out of the list.
            const auto it = shop.Prices.find(object.Name());
            if (it != shop.Prices.end())
                products.push_back({{"name", object.Name()}, {"price", TextOf(it->second.Get())}});
        }
        out["products"] = std::move(products);
    }
    out["moreOffers"] = shop.MoreOffers && shop.MoreOffers->ActiveSelf();
    out["loading"] = shop.Loading && shop.Loading->ActiveInHierarchy();
    const TipsManager* tips = shop.Tips.Get();
    // Null means that no tip is on screen, while an empty string means a visible tip without text.
    out["tips"] = tips && tips->GetGameObject().ActiveInHierarchy()
                      ? Json(TextOf(tips->GetGameObject().GetComponentInChildren<engine::Text>(true)))
                      : Json();
    // The panel counts as shown only if its parents are active as well; otherwise "success" is
    // null and its pictures are not read.
    const engine::GameObject* panel = shop.PurchasepSuccess.Get();
    const auto* success = panel ? panel->GetComponent<PurchaseSuccess>() : nullptr;
    if (success && panel->ActiveInHierarchy())
        out["success"] = {{"rewards", Rewards(*success)}};
    else
        out["success"] = nullptr;
    return out;
}

Json Offer(const PopupMananger* popups) {
    StageManager& store = StageManager::Instance();
    Json out;
    const std::string product = store.SpecialOfferType();
    out["product"] = product.empty() ? Json() : Json(product);
    out["running"] = store.LimitedContinued();
    out["timeLeft"] = LimitedCountDown::Text();
    engine::GameObject* popup = popups ? popups->Find(PopupWidget::SPECIAL_OFFER) : nullptr;
    const auto* content = popup ? popup->GetComponentInChildren<LimitedOfferPopup>(true) : nullptr;
    // The search above includes inactive objects, so finding the content does not prove that the
    // player sees it; IsOpen decides that. A non-null content also implies that popups is not
    // null.
    if (content && popups->IsOpen(PopupWidget::SPECIAL_OFFER)) {
        const engine::GameObject* clock = content->CownDown.Get();
        const auto* countdown = clock ? clock->GetComponent<LimitedCountDown>() : nullptr;
        out["popup"] = {{"product", content->ProductName()},
                        {"price", TextOf(content->Price.Get())},
                        {"countdown", countdown ? TextOf(countdown->CountdownText.Get()) : ""}};
    } else {
        out["popup"] = nullptr;
    }
    return out;
}

} // namespace

void DescribeShop(nlohmann::ordered_json& state) {
    const PopupMananger* popups = PopupMananger::Current();
    engine::GameObject* popup = popups ? popups->Find(PopupWidget::SHOPPING) : nullptr;
    const auto* shop = popup ? popup->GetComponentInChildren<ShopManager>(true) : nullptr;
    // A shop that exists but is closed still reports its height and rows with "open" false; with
    // no shop found, the object holds "open" alone.
    state["shop"] = shop ? Shop(*shop, popups->IsOpen(PopupWidget::SHOPPING)) : Json{{"open", false}};
    state["offer"] = Offer(popups);
}

} // namespace app
