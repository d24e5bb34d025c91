#pragma once

#include "engine/core/Component.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class IPurchaseService;
struct StoreTransaction;
} // namespace engine

namespace game {

// The game's one door to in-app purchases: buys products by name and restores earlier purchases
// through the platform's purchase service, and calls the buyer back on the main thread. It lives
// for the whole run (the first one made survives scene changes; later ones remove themselves).
//
// Every charge is granted once: the buyer's callback grants, and the store's transaction is
// finished only after that grant is on disk, together with the transaction's id. A charge whose
// grant never happened (the game was killed in between) is granted when the manager starts.
class PlyxIAPManager final : public engine::Component {
  public:
    // (true, name) when bought, (false, name) when it failed or was cancelled.
    using PurchaseCallback = std::function<void(bool success, const std::string& productName)>;
    // true when the restore brought back advert removal.
    using RestoreCallback = std::function<void(bool success)>;

    // Settings-store key: ids of transactions granted but maybe not yet finished in the store.
    static constexpr std::string_view GrantedKey = "iap_granted";
    static constexpr const char* kRestoreTitle = "Congratulation";
    static constexpr const char* kRestoreMessage = "Restore Completed!!!";

    // The manager of the running engine, made (on an object of its own) when there is none.
    static PlyxIAPManager& Instance();
    static bool HasInstance();
    // The purchase service, set by start-up before the manager is made; until then a memory-only
    // local store serves (and says so).
    static void Service(engine::IPurchaseService* service);
    static engine::IPurchaseService& Service();

    // Stores callback (it replaces the earlier one and stays after use), then buys the product.
    void Purchase(const std::string& productName, PurchaseCallback callback);
    // Stores callback likewise, then asks the store for the account's earlier purchases.
    void Restore(RestoreCallback callback);
    // The store's price text of a product ("$0.99"); empty for one it does not sell.
    std::string PriceText(const std::string& productName) const;

    PurchaseCallback purchaseCallback;
    RestoreCallback restoreCallback;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Initialise();
    void GrantPending();
    void HandlePurchaseCompleted(const engine::StoreTransaction& transaction);
    void HandlePurchaseFailed(const std::string& productName);
    void HandleRestoreCompleted(const std::vector<std::string>& products);
    void HandleRestoreFailed();
    // Runs grant and records the transaction as granted in one write, then finishes it.
    void GrantOnce(const engine::StoreTransaction& transaction, const std::function<void()>& grant);

    bool m_duplicate = false;
    bool m_pendingGranted = false;
    std::vector<uint64_t> m_listeners;
    // The service those listeners were added to.
    engine::IPurchaseService* m_listening = nullptr;
};

// Buys a product through the purchase manager and answers only whether it was bought: the shape
// the remove-ads buttons take.
void BuyThroughStore(const std::string& productName, std::function<void(bool)> done);

} // namespace game
