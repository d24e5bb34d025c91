#pragma once

#include "engine/core/Object.h"
#include "engine/platform/IPurchaseService.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace engine {

class GameObject;

// How a purchase ends when scripted, in place of the player's choice on the sheet.
enum class PurchaseOutcome {
    Accept, // charged; the game hears of it
    Cancel, // the player cancelled
    Fail,   // the store refused (payment declined, no connection)
    Kill,   // charged, then the game is killed before it hears of it
};

// The store that runs offline, as a phone's does. A purchase opens the store's confirmation
// sheet over everything; "Buy" charges and "Cancel" cancels. Each charge is a transaction kept in
// the store's own file, outside the player's data folder and keyed by the signed-in account: it
// stays unfinished until the game finishes it, so a purchase the game never heard of comes back
// at the next start, and the account's non-consumables come back on restore, also into a fresh
// data folder. Without a file the records live in memory only. Tests and the drive protocol
// script outcomes and the account.
class LocalPurchaseService final : public IPurchaseService {
  public:
    static constexpr const char* kSheetName = "PurchaseSheet";
    static constexpr const char* kBuyButtonName = "Buy";
    static constexpr const char* kCancelButtonName = "Cancel";
    static constexpr const char* kDefaultAccount = "local";

    // file: the store's records (created on the first purchase or sign-in); empty: memory only.
    // account: signs in to that account; empty: the one last signed in with this file, else the
    // default account.
    explicit LocalPurchaseService(std::filesystem::path file = {}, std::string account = {});
    ~LocalPurchaseService() override;
    LocalPurchaseService(const LocalPurchaseService&) = delete;
    LocalPurchaseService& operator=(const LocalPurchaseService&) = delete;

    void Initialize(std::vector<StoreProduct> products) override;
    bool Initialized() const override { return m_initialized; }
    void Purchase(std::string_view product) override;
    void Restore() override;
    void FinishTransaction(std::string_view id) override;
    std::vector<StoreTransaction> PendingTransactions() const override;
    std::string PriceText(std::string_view product) const override;
    UiEvent<const StoreTransaction&>& OnPurchaseCompleted() override { return m_onCompleted; }
    UiEvent<const std::string&>& OnPurchaseFailed() override { return m_onFailed; }
    UiEvent<const std::vector<std::string>&>& OnRestoreCompleted() override { return m_onRestored; }
    UiEvent<>& OnRestoreFailed() override { return m_onRestoreFailed; }

    // The signed-in store account; signing in to another changes what is pending and owned, and
    // is remembered with the records, as a phone remembers its store account.
    const std::string& Account() const { return m_account; }
    void Account(std::string account);
    // The account's non-consumables, in the order first bought.
    std::vector<std::string> Owned() const;
    const std::vector<StoreProduct>& Products() const { return m_products; }

    // Purchases from now on end this way at once, without the sheet; empty: the sheet again.
    // A Kill outcome applies to one purchase only.
    void ScriptedOutcome(std::optional<PurchaseOutcome> outcome) { m_scripted = outcome; }
    std::optional<PurchaseOutcome> ScriptedOutcome() const { return m_scripted; }
    // Restores from now on fail (no connection) while true.
    void RestoreFails(bool fails) { m_restoreFails = fails; }
    bool RestoreFails() const { return m_restoreFails; }
    // What a Kill outcome calls once the charge is on disk; without it the answer is just lost.
    void KillHook(std::function<void()> hook) { m_killHook = std::move(hook); }
    // A purchase made outside the game (a promotion redeemed in the store, say): charged and
    // announced with no one in the game having asked. False for a product it does not sell.
    bool DeliverUnasked(std::string_view product);

    // The sheet on screen: its product, or empty.
    const std::string& SheetProduct() const { return m_sheetProduct; }
    bool SheetShowing() const { return !m_sheetProduct.empty(); }
    // Ends the sheet as the player's tap would; false when none shows.
    bool AnswerSheet(bool buy);

  private:
    struct Record;

    const StoreProduct* Find(std::string_view product) const;
    void OpenSheet(const StoreProduct& product);
    void CloseSheet();
    void Conclude(const std::string& product, PurchaseOutcome outcome);
    std::optional<StoreTransaction> Charge(const StoreProduct& product);
    // Runs on a later frame when an engine runs, at once otherwise.
    void Later(std::function<void()> action);
    // The store's database; created only when create is true.
    sqlite3* Db(bool create) const;

    std::filesystem::path m_file;
    std::string m_account;
    std::vector<StoreProduct> m_products;
    bool m_initialized = false;
    std::optional<PurchaseOutcome> m_scripted;
    bool m_restoreFails = false;
    std::function<void()> m_killHook;
    std::string m_sheetProduct;
    Ref<GameObject> m_sheet;
    mutable sqlite3* m_db = nullptr;
    mutable bool m_dbFailed = false;
    UiEvent<const StoreTransaction&> m_onCompleted;
    UiEvent<const std::string&> m_onFailed;
    UiEvent<const std::vector<std::string>&> m_onRestored;
    UiEvent<> m_onRestoreFailed;
    // Lets a queued answer tell whether the service still exists.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

} // namespace engine
