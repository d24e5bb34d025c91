/*
 * Lets a drive request script the local purchase store and reports what that store and the
 * platform alert show. The "iap" command reads and checks its fields, applies them to the store,
 * and answers with the same description that is offered as a state member. The store is looked up
 * afresh on each use through the game's purchase manager.
 */
#include "app/DrivePurchases.h"

#include "app/DriveSession.h"
#include "engine/platform/LocalPurchaseService.h"
#include "engine/platform/NativeAlert.h"
#include "game/store/PlyxIAPManager.h"

#include <optional>
#include <string>

namespace app {

namespace {

using Json = DriveSession::Json;
using engine::PurchaseOutcome;

engine::LocalPurchaseService* Local() {
    // Gives null when the game runs on another kind of purchase service; Iap turns that into an
    // error, DescribePurchases into a null member.
    return dynamic_cast<engine::LocalPurchaseService*>(&game::PlyxIAPManager::Service());
}

const char* OutcomeName(PurchaseOutcome outcome) {
    switch (outcome) {
    case PurchaseOutcome::Accept:
        return "accept";
    case PurchaseOutcome::Cancel:
        return "cancel";
    case PurchaseOutcome::Fail:
        return "fail";
    case PurchaseOutcome::Kill:
        return "kill";
    }
    return "";
}

// An absent field gives an empty optional, meaning "leave as it is". A field that is present must
// hold a non-empty text, or the request ends in a DriveError.
std::optional<std::string> Text(const Json& request, const char* field) {
    if (!request.contains(field))
        return std::nullopt;
    if (!request[field].is_string() || request[field].get<std::string>().empty())
        throw DriveError(std::string("'") + field + "' must be a non-empty text");
    return request[field].get<std::string>();
}

Json Iap(const Json& request) {
    engine::LocalPurchaseService* store = Local();
    if (!store)
        throw DriveError("the purchase service in use cannot be scripted");

    // Check every field before changing anything, so a bad request changes nothing.
    std::optional<std::optional<PurchaseOutcome>> outcome;
    // Two layers of optional keep three cases apart: outer empty means the field was not sent,
    // outer set with an empty inner means "none", which takes the script away, and both set means
    // a scripted outcome.
    if (const std::optional<std::string> value = Text(request, "outcome")) {
        if (*value == "accept" || *value == "success")
            outcome = PurchaseOutcome::Accept;
        else if (*value == "cancel")
            outcome = PurchaseOutcome::Cancel;
        else if (*value == "fail")
            outcome = PurchaseOutcome::Fail;
        else if (*value == "kill")
            outcome = PurchaseOutcome::Kill;
        else if (*value == "none")
            outcome = std::optional<PurchaseOutcome>{};
        else
            throw DriveError("'outcome' must be \"accept\", \"cancel\", \"fail\", \"kill\" or \"none\" (the sheet)");
    }
    std::optional<bool> restoreFails;
    if (const std::optional<std::string> value = Text(request, "restore")) {
        if (*value != "success" && *value != "fail")
            throw DriveError("'restore' must be \"success\" or \"fail\"");
        restoreFails = *value == "fail";
    }
    const std::optional<std::string> account = Text(request, "account");
    const std::optional<std::string> deliver = Text(request, "deliver");
    // An empty price text is how an unknown product is recognised here.
    if (deliver && store->PriceText(*deliver).empty())
        throw DriveError("the store does not sell '" + *deliver + "'");
    if (account && store->SheetShowing())
        throw DriveError("the account cannot change while the purchase sheet shows");

    if (outcome)
        store->ScriptedOutcome(*outcome);
    if (restoreFails)
        store->RestoreFails(*restoreFails);
    if (account)
        store->Account(*account);
    // Comes after the account change, so a request naming both delivers with the new account
    // already set.
    if (deliver && !store->DeliverUnasked(*deliver))
        throw DriveError("the store could not record the purchase of '" + *deliver + "'");
    return DescribePurchases();
}

} // namespace

Json DescribePurchases() {
    Json iap;
    const engine::LocalPurchaseService* store = Local();
    if (!store)
        return iap;
    iap["account"] = store->Account();
    // Null stands for no scripted outcome, the state that "none" asks for.
    iap["outcome"] = store->ScriptedOutcome() ? Json(OutcomeName(*store->ScriptedOutcome())) : Json(nullptr);
    iap["restore"] = store->RestoreFails() ? "fail" : "success";
    Json sheet = nullptr;
    if (store->SheetShowing())
        sheet = {{"product", store->SheetProduct()}, {"price", store->PriceText(store->SheetProduct())}};
    iap["sheet"] = std::move(sheet);
    // Starting from an explicit array, as with the object for prices below, keeps an empty list as
    // [] and not null.
    Json pending = Json::array();
    for (const engine::StoreTransaction& transaction : store->PendingTransactions())
        pending.push_back(transaction.product);
    iap["pending"] = std::move(pending);
    iap["owned"] = store->Owned();
    Json prices = Json::object();
    for (const engine::StoreProduct& product : store->Products())
        prices[product.name] = product.price;
    iap["prices"] = std::move(prices);
    return iap;
}

Json DescribeAlert() {
    if (!engine::NativeAlert::Showing())
        return nullptr;
    return Json{{"title", engine::NativeAlert::Title()}, {"message", engine::NativeAlert::Message()}};
}

void AddPurchaseCommands(DriveSession& session, GameHost& /*host*/) {
    // The host is not needed, because the store is reached through PlyxIAPManager.
    session.AddCommand("iap", [](const Json& request) { return Iap(request); });
}

} // namespace app
