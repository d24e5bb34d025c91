#pragma once

#include "engine/ui/UiEvent.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One product as the store sells it.
struct StoreProduct {
    std::string name;
    std::string price; // the store's price text, "$0.99"
    bool consumable = true;
    std::string title; // what the store's sheet calls it; empty: the name
};

// A purchase the store has charged for. It stays unfinished, and comes back from
// PendingTransactions() on every start, until the game says it has granted it.
struct StoreTransaction {
    std::string id;
    std::string product;
};

// An in-app purchase service, as a phone's store offers it: buying by product name behind the
// store's own confirmation, restoring non-consumables of the signed-in account, and
// notifications that arrive on the main thread on a later frame.
class IPurchaseService {
  public:
    virtual ~IPurchaseService() = default;

    // The products the game sells; calling it again replaces them.
    virtual void Initialize(std::vector<StoreProduct> products) = 0;
    virtual bool Initialized() const = 0;
    // Answers later with OnPurchaseCompleted or OnPurchaseFailed.
    virtual void Purchase(std::string_view product) = 0;
    // Answers later with OnRestoreCompleted (the owned non-consumables) or OnRestoreFailed.
    virtual void Restore() = 0;
    // The game has granted the transaction; it will not come back.
    virtual void FinishTransaction(std::string_view id) = 0;
    virtual std::vector<StoreTransaction> PendingTransactions() const = 0;
    // The store's price text of a product; empty for one it does not sell.
    virtual std::string PriceText(std::string_view product) const = 0;

    virtual UiEvent<const StoreTransaction&>& OnPurchaseCompleted() = 0;
    // The product whose purchase failed or was cancelled.
    virtual UiEvent<const std::string&>& OnPurchaseFailed() = 0;
    virtual UiEvent<const std::vector<std::string>&>& OnRestoreCompleted() = 0;
    virtual UiEvent<>& OnRestoreFailed() = 0;
};

} // namespace engine
