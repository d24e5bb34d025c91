/*
 * Carries a purchase from the request to granted goods, on top of a platform purchase service.
 * Purchase stores the buyer's callback and asks the service; the answer arrives through the
 * listeners added in OnEnable, and GrantOnce runs that callback as the grant. Ids saved under
 * GrantedKey record which charges have been granted, and GrantPending compares them with the
 * service's open transactions at start to settle what an earlier run left behind. One manager per
 * engine run does this work; a duplicate marks itself in Awake and neither listens nor grants.
 */
#include "game/store/PlyxIAPManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/IPurchaseService.h"
#include "engine/platform/LocalPurchaseService.h"
#include "engine/platform/NativeAlert.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/StageManager.h"
#include "game/services/GameAnalytics.h"
#include "game/store/PlyxADManager.h"
#include "game/store/ProductCatalogue.h"
#include "game/store/PurchaseGrant.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace game {

namespace {

engine::IPurchaseService* g_service = nullptr;

// The manager belongs to one run of the engine.
struct ManagerState final : engine::EngineSystem {
    engine::Ref<PlyxIAPManager> instance;
};

// Needs a current Runtime, so code that may run without one, such as HasInstance and OnDestroy,
// checks HasCurrent first.
ManagerState& State() {
    return engine::Runtime::Current().System<ManagerState>();
}

// Splits the saved text at commas and skips empty pieces: "t1,,t2" gives t1 and t2, and an empty
// text gives no ids. An id must therefore contain no comma.
std::vector<std::string> GrantedIds(const engine::SettingsStore& store) {
    std::vector<std::string> ids;
    std::istringstream text(store.GetString(PlyxIAPManager::GrantedKey));
    for (std::string id; std::getline(text, id, ',');)
        if (!id.empty())
            ids.push_back(id);
    return ids;
}

// The reverse of GrantedIds. An empty list deletes the key instead of saving an empty text.
void WriteGrantedIds(engine::SettingsStore& store, const std::vector<std::string>& ids) {
    std::string text;
    for (const std::string& id : ids)
        text += (text.empty() ? "" : ",") + id;
    if (text.empty())
        store.DeleteKey(PlyxIAPManager::GrantedKey);
    else
        store.SetString(PlyxIAPManager::GrantedKey, text);
}

} // namespace

PlyxIAPManager& PlyxIAPManager::Instance() {
    if (PlyxIAPManager* current = State().instance.Get())
        return *current;
    // Awake makes the new component the instance.
    return *engine::GameObject::Create("PlyxIAPManager")->AddComponent<PlyxIAPManager>();
}

bool PlyxIAPManager::HasInstance() {
    return engine::Runtime::HasCurrent() && State().instance.Get() != nullptr;
}

void PlyxIAPManager::Service(engine::IPurchaseService* service) {
    g_service = service;
}

engine::IPurchaseService& PlyxIAPManager::Service() {
    if (g_service)
        return *g_service;
    engine::Log::Warn("PlyxIAPManager used before start-up installed a store; purchases are kept in memory only");
    static engine::LocalPurchaseService fallback;
    g_service = &fallback;
    return fallback;
}

void PlyxIAPManager::Awake() {
    ManagerState& state = State();
    if (!state.instance) {
        state.instance = this;
        engine::GameObject::DontDestroyOnLoad(&GetGameObject());
    } else if (state.instance.Get() != this) {
        m_duplicate = true;
        engine::GameObject::Destroy(&GetGameObject());
    }
    Initialise();
    // Granting needs the StageManager's store. If that does not exist yet, Start makes the call
    // instead; when both call, m_pendingGranted turns the second into a no-op.
    if (!m_duplicate && StageManager::HasInstance())
        GrantPending();
}

void PlyxIAPManager::Start() {
    if (!m_duplicate)
        GrantPending();
}

void PlyxIAPManager::Initialise() {
    Service().Initialize(ProductCatalogue::Instance().StoreProducts());
}

// Ids are kept in the order completed, failed, restore completed, restore failed, and OnDisable
// removes them by that position, so change both together. The check for existing listeners
// prevents a second subscription, which would handle each charge twice.
void PlyxIAPManager::OnEnable() {
    if (m_duplicate || !m_listeners.empty())
        return;
    engine::IPurchaseService& service = Service();
    m_listening = &service;
    m_listeners = {
        service.OnPurchaseCompleted().AddListener(
            [this](const engine::StoreTransaction& transaction) { HandlePurchaseCompleted(transaction); }),
        service.OnPurchaseFailed().AddListener([this](const std::string& name) { HandlePurchaseFailed(name); }),
        service.OnRestoreCompleted().AddListener(
            [this](const std::vector<std::string>& products) { HandleRestoreCompleted(products); }),
        service.OnRestoreFailed().AddListener([this] { HandleRestoreFailed(); }),
    };
}

void PlyxIAPManager::OnDisable() {
    // A service start-up has since taken away has no listeners to remove.
    if (m_listeners.size() == 4 && m_listening == g_service) {
        m_listening->OnPurchaseCompleted().RemoveListener(m_listeners[0]);
        m_listening->OnPurchaseFailed().RemoveListener(m_listeners[1]);
        m_listening->OnRestoreCompleted().RemoveListener(m_listeners[2]);
        m_listening->OnRestoreFailed().RemoveListener(m_listeners[3]);
    }
    m_listeners.clear();
    m_listening = nullptr;
}

// Calling OnDisable again does no harm, since it empties the listener list. The instance is
// cleared only by the manager it names, so a duplicate going away leaves the real one registered.
void PlyxIAPManager::OnDestroy() {
    OnDisable();
    if (engine::Runtime::HasCurrent() && State().instance.Get() == this)
        State().instance = nullptr;
}

void PlyxIAPManager::Purchase(const std::string& productName, PurchaseCallback callback) {
    // Stored before the service is asked, so an answer given within that very call already finds
    // it.
    purchaseCallback = std::move(callback);
    if (!Service().Initialized())
        Initialise();
    Service().Purchase(productName);
}

void PlyxIAPManager::Restore(RestoreCallback callback) {
    restoreCallback = std::move(callback);
    if (!Service().Initialized())
        Initialise();
    Service().Restore();
}

std::string PlyxIAPManager::PriceText(const std::string& productName) const {
    return Service().PriceText(productName);
}

// The order lets a kill at any point be repaired at the next start. Before the first flush neither
// goods nor note are on disk, so the open transaction is granted again. After it, the note is
// found and the transaction is only finished. After FinishTransaction just a stale id remains,
// which GrantPending drops.
void PlyxIAPManager::GrantOnce(const engine::StoreTransaction& transaction, const std::function<void()>& grant) {
    engine::SettingsStore& store = StageManager::Instance().Store();
    {
        // The grant and the note that it happened reach the disk together or not at all.
        engine::SettingsStore::FlushHold hold(store);
        std::vector<std::string> granted = GrantedIds(store);
        granted.push_back(transaction.id);
        WriteGrantedIds(store, granted);
        grant();
    }
    // Comes after the block because the hold has to end before this flush can write.
    if (!store.Flush()) {
        // Not on disk yet: the store keeps the charge, and the next start finds the note or grants.
        engine::Log::Warn("Purchase of '{}' granted, but not yet saved; the store keeps it open", transaction.product);
        return;
    }
    Service().FinishTransaction(transaction.id);
    // Read again instead of reusing the earlier list: a purchase started from within grant may
    // have changed the saved ids meanwhile.
    std::vector<std::string> granted = GrantedIds(store);
    std::erase(granted, transaction.id);
    WriteGrantedIds(store, granted);
    store.Flush();
}

// Runs once per manager. It works on its own copy of the pending list, so finishing transactions
// on the way does not disturb the loop.
void PlyxIAPManager::GrantPending() {
    if (m_pendingGranted)
        return;
    m_pendingGranted = true;
    engine::SettingsStore& store = StageManager::Instance().Store();
    const std::vector<std::string> granted = GrantedIds(store);
    const std::vector<engine::StoreTransaction> pending = Service().PendingTransactions();
    for (const engine::StoreTransaction& transaction : pending) {
        if (std::find(granted.begin(), granted.end(), transaction.id) != granted.end()) {
            // Granted last time; only the store had not heard.
            Service().FinishTransaction(transaction.id);
            continue;
        }
        const ProductInfo* product = ProductCatalogue::Instance().Find(transaction.product);
        if (!product) {
            engine::Log::Error("Purchase of '{}' (transaction {}) is not in the catalogue; kept for a later version",
                               transaction.product, transaction.id);
            continue;
        }
        engine::Log::Info("Purchase of '{}' was charged but never granted; granting it now", transaction.product);
        GameAnalytics::Purchase(StageManager::Instance().Stage(), transaction.product, PriceText(transaction.product));
        // No buyer is waiting for this charge, so the goods come from the catalogue's contents and
        // not from a callback.
        GrantOnce(transaction, [product] { PurchaseGrant::Grant(*product); });
    }
    // Ids whose transactions the store no longer holds are done with.
    const std::vector<engine::StoreTransaction> left = Service().PendingTransactions();
    std::vector<std::string> still;
    for (const std::string& id : GrantedIds(store))
        if (std::any_of(left.begin(), left.end(), [&](const auto& t) { return t.id == id; }))
            still.push_back(id);
    if (still != GrantedIds(store)) {
        WriteGrantedIds(store, still);
        store.Flush();
    }
}

void PlyxIAPManager::HandlePurchaseCompleted(const engine::StoreTransaction& transaction) {
    const std::string& name = transaction.product;
    if (!purchaseCallback) {
        engine::Log::Error("Ops, we got a product purchase complete message that don't know who has invoked it, "
                           "this should never happen? product name is :{}",
                           name);
        engine::Log::Error("Ops, if this product is removeads, then we have allready protected it , no worry, else "
                           "you should check how this happens");
        if (name == "RemoveAds")
            PlyxADManager::Instance().RemoveAds();
        // Left unfinished in the store, so it is granted in full at the next start.
        return;
    }
    GameAnalytics::Purchase(StageManager::Instance().Stage(), name, PriceText(name));
    // A copy: the buyer may start another purchase from its callback.
    const PurchaseCallback callback = purchaseCallback;
    // For the buyer, callback(true, name) is the grant itself: it must give the goods before it
    // returns, because the transaction is finished right after the save.
    GrantOnce(transaction, [&] { callback(true, name); });
}

void PlyxIAPManager::HandlePurchaseFailed(const std::string& productName) {
    // Called through a copy, since a callback that starts another purchase assigns
    // purchaseCallback and would otherwise destroy the function while it runs.
    if (const PurchaseCallback callback = purchaseCallback)
        callback(false, productName);
}

// The callback reports whether advert removal came back, not whether the restore worked: a
// completed restore with no such product answers false, just as a failed one does.
void PlyxIAPManager::HandleRestoreCompleted(const std::vector<std::string>& products) {
    const ProductCatalogue& catalogue = ProductCatalogue::Instance();
    const bool adsBack = std::any_of(products.begin(), products.end(),
                                     [&](const std::string& name) { return catalogue.RemovesAds(name); });
    // What restore can bring back is what lasts: advert removal. Coins of a one-time offer stay spent.
    if (adsBack)
        PlyxADManager::Instance().RemoveAds();
    engine::NativeAlert::Show(kRestoreTitle, kRestoreMessage);
    if (const RestoreCallback callback = restoreCallback)
        callback(adsBack);
}

// Uses the manager's single callback slot like any other purchase. The product name is dropped
// from the answer, and an empty done is allowed.
void BuyThroughStore(const std::string& productName, std::function<void(bool)> done) {
    PlyxIAPManager::Instance().Purchase(productName, [done = std::move(done)](bool success, const std::string&) {
        if (done)
            done(success);
    });
}

void PlyxIAPManager::HandleRestoreFailed() {
    if (const RestoreCallback callback = restoreCallback)
        callback(false);
}

} // namespace game
