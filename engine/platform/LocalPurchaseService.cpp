/*
 * Sells products offline and keeps each charge as a row in an SQLite database. Purchase leads
 * either to the sheet, whose buttons call AnswerSheet, or straight to a scripted outcome; both end
 * in Conclude, which charges if needed and announces the result through Later. A charged row stays
 * pending until FinishTransaction marks it, and it is never deleted, because Owned reads the same
 * rows for a restore. The database is opened on first need by Db, and pending and owned lists
 * depend on the signed-in account. Initialize must come first, since a product not in its list is
 * refused.
 */
#include "engine/platform/LocalPurchaseService.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <sqlite3.h>

#include <random>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// How long SQLite retries when another connection holds a lock on the records, before the call
// fails.
constexpr int kBusyMs = 2000;
const glm::vec4 kInk{0.1f, 0.1f, 0.12f, 1};
const glm::vec4 kGrey{0.45f, 0.45f, 0.5f, 1};

// A prepared statement that finalises itself.
class Statement {
  public:
    // A null db (no records yet) gives a statement that finds nothing and runs nothing.
    Statement(sqlite3* db, const char* sql) {
        // A null db stops the test before SQLite is called. If the SQL cannot be prepared,
        // m_statement stays null and the other calls that check m_ok do nothing.
        m_ok = db && sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) == SQLITE_OK;
    }
    // Finalising a null statement does nothing, so a failed one needs no special case.
    ~Statement() { sqlite3_finalize(m_statement); }
    // A copy would finalise the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return m_ok; }
    // Parameters count from 1, while the columns in Text count from 0. SQLITE_TRANSIENT makes
    // SQLite copy the text, so the view need not outlive this call.
    Statement& Bind(int index, std::string_view text) {
        if (m_ok)
            sqlite3_bind_text(m_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        if (m_ok)
            sqlite3_bind_int64(m_statement, index, value);
        return *this;
    }
    // True while there is a row to read.
    bool Row() { return m_ok && sqlite3_step(m_statement) == SQLITE_ROW; }
    // For statements that return no rows: only SQLITE_DONE counts as success, so a constraint
    // error or a lock that outlasts the wait gives false.
    bool Run() { return m_ok && sqlite3_step(m_statement) == SQLITE_DONE; }
    // Call only after Row gave true. The text is copied because SQLite's pointer is good only
    // until the next step, and a NULL column reads as empty.
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(m_statement, column);
        return text ? reinterpret_cast<const char*>(text) : "";
    }

  private:
    sqlite3_stmt* m_statement = nullptr;
    bool m_ok = false;
};

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    // The message is allocated by SQLite, so it is copied into error and then released with
    // sqlite3_free, which accepts null.
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Opens the file (or memory, for an empty path) with the store's table; null and why on failure.
sqlite3* OpenRecords(const std::filesystem::path& file, std::string& error) {
    sqlite3* db = nullptr;
    const std::string name = file.empty() ? std::string(":memory:") : file.string();
    // A failed open can still leave a handle, which has to be closed. Its message is copied out
    // before the close.
    if (sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    // Set before the first statement, so the setup below also waits for a lock instead of failing
    // at once.
    sqlite3_busy_timeout(db, kBusyMs);
    // A charge on disk must survive a kill straight after it.
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", error) ||
        !Exec(db,
              "CREATE TABLE IF NOT EXISTS purchases (id TEXT PRIMARY KEY, account TEXT NOT NULL, "
              "product TEXT NOT NULL, consumable INTEGER NOT NULL, finished INTEGER NOT NULL DEFAULT 0);"
              "CREATE TABLE IF NOT EXISTS device (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
              error)) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string NewTransactionId() {
    // Not the game's seeded generator: ids must differ between runs with the same seed.
    std::random_device device;
    std::uniform_int_distribution<uint64_t> pick;
    // Sixteen hex digits and the terminator: the value 255 gives "00000000000000ff". The id is the
    // table's primary key, so a repeated one would make the insert fail.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(pick(device)));
    return text;
}

} // namespace

LocalPurchaseService::LocalPurchaseService(std::filesystem::path file, std::string account)
    : m_file(std::move(file)), m_account(kDefaultAccount) {
    // A given account is signed in and remembered, which creates the records. Without one the last
    // account is only looked up, which creates no file.
    if (!account.empty()) {
        Account(std::move(account));
        return;
    }
    Statement select(Db(false), "SELECT value FROM device WHERE key = 'account'");
    if (select.Row() && !select.Text(0).empty())
        m_account = select.Text(0);
}

LocalPurchaseService::~LocalPurchaseService() {
    // The sheet's buttons call back into this service, so the sheet must go with it.
    CloseSheet();
    // SQLite will not close a connection with open statements; each Statement here is local to one
    // call, so none is left by now.
    sqlite3_close(m_db);
}

// Returns null only when there is no file and create is false, or when even the memory database
// fails to open. Once a database is open, it is used until the service ends.
sqlite3* LocalPurchaseService::Db(bool create) const {
    if (m_db)
        return m_db;
    std::error_code ignored;
    if (!m_file.empty() && !create && !std::filesystem::exists(m_file, ignored))
        return nullptr; // nothing bought yet: no file made just for looking
    std::string error;
    if (!m_dbFailed && !m_file.empty()) {
        // An error here is ignored because opening the file right after fails too and reports the
        // reason.
        std::filesystem::create_directories(m_file.parent_path(), ignored);
        m_db = OpenRecords(m_file, error);
        if (m_db)
            return m_db;
        // The file is left as it is: it holds purchases that were paid for.
        Log::Error("Store: the purchase records {} cannot be used ({}); purchases of this run are kept in memory",
                   m_file.string(), error);
        // Keeps a later call from trying the file and logging the error again if the memory
        // database could not be opened either.
        m_dbFailed = true;
    }
    m_db = OpenRecords({}, error);
    return m_db;
}

void LocalPurchaseService::Initialize(std::vector<StoreProduct> products) {
    m_products = std::move(products);
    m_initialized = true;
}

// The pointer leads into m_products and is valid only until the next Initialize. Null means the
// product is not sold.
const StoreProduct* LocalPurchaseService::Find(std::string_view product) const {
    for (const StoreProduct& known : m_products)
        if (known.name == product)
            return &known;
    return nullptr;
}

std::string LocalPurchaseService::PriceText(std::string_view product) const {
    const StoreProduct* known = Find(product);
    return known ? known->price : std::string();
}

void LocalPurchaseService::Account(std::string account) {
    // Set before the records are touched, so the account holds for this run even if it cannot be
    // saved.
    m_account = account.empty() ? kDefaultAccount : std::move(account);
    sqlite3* db = Db(true);
    Statement remember(db, "INSERT OR REPLACE INTO device (key, value) VALUES ('account', ?)");
    remember.Bind(1, m_account);
    if (!db || !remember.Run())
        Log::Warn("Store: the account '{}' is signed in for this run only", m_account);
}

void LocalPurchaseService::Later(std::function<void()> action) {
    // Without an engine the action runs inside the caller, so listeners may be called before
    // Purchase or Restore returns.
    if (!Runtime::HasCurrent()) {
        action();
        return;
    }
    // The weak pointer expires with the service, so an answer still queued by then is dropped
    // instead of using a destroyed object.
    Dispatcher::Post([alive = std::weak_ptr<int>(m_alive), action = std::move(action)] {
        if (!alive.expired())
            action();
    });
}

void LocalPurchaseService::Purchase(std::string_view product) {
    // An owned copy, because the queued failure may run after the caller's view is gone.
    const std::string name(product);
    const StoreProduct* known = Find(product);
    // Only one sheet can be open. The refused purchase gets its own failure event, and the open
    // sheet stays as it is.
    if (!known || SheetShowing()) {
        Log::Warn("Store: purchase of '{}' refused ({})", name,
                  !known ? "the store does not sell it" : "another purchase is in progress");
        Later([this, name] { m_onFailed.Invoke(name); });
        return;
    }
    Log::Info("Store: purchase of '{}' ({}) asked for", name, known->price);
    if (m_scripted) {
        Conclude(name, *m_scripted);
        return;
    }
    OpenSheet(*known);
}

std::optional<StoreTransaction> LocalPurchaseService::Charge(const StoreProduct& product) {
    sqlite3* db = Db(true);
    StoreTransaction transaction{NewTransactionId(), product.name};
    // The finished column is left to its default 0, which makes the charge pending until the game
    // finishes it.
    Statement insert(db, "INSERT INTO purchases (id, account, product, consumable) VALUES (?, ?, ?, ?)");
    insert.Bind(1, transaction.id).Bind(2, m_account).Bind(3, product.name).Bind(4, product.consumable ? 1 : 0);
    if (!db || !insert.Run()) {
        Log::Error("Store: the charge for '{}' could not be recorded ({}); nothing was charged", product.name,
                   db ? sqlite3_errmsg(db) : "no records");
        return std::nullopt;
    }
    Log::Info("Store: '{}' charged to account '{}' (transaction {})", product.name, m_account, transaction.id);
    return transaction;
}

void LocalPurchaseService::Conclude(const std::string& product, PurchaseOutcome outcome) {
    // Looked up again by name, since the product list may have been replaced while the sheet was
    // open; a product no longer sold ends as failed.
    const StoreProduct* known = Find(product);
    if (known && (outcome == PurchaseOutcome::Accept || outcome == PurchaseOutcome::Kill)) {
        const std::optional<StoreTransaction> charged = Charge(*known);
        if (charged && outcome == PurchaseOutcome::Kill) {
            // Cleared before the hook runs, because the hook may not return. No event follows, so
            // the charge shows up only in PendingTransactions.
            m_scripted.reset();
            if (m_killHook)
                m_killHook();
            Log::Warn("Store: the answer for '{}' is lost, as if the game had been killed", product);
            return;
        }
        if (charged) {
            Later([this, transaction = *charged] { m_onCompleted.Invoke(transaction); });
            return;
        }
    }
    // Also reached when an accepted charge could not be recorded, so the game hears of a failure
    // and not of a purchase without a row.
    Log::Info("Store: purchase of '{}' {}", product, outcome == PurchaseOutcome::Cancel ? "cancelled" : "failed");
    Later([this, product] { m_onFailed.Invoke(product); });
}

// Ignores both the scripted outcome and an open sheet: it charges at once and announces the result
// like a normal purchase.
bool LocalPurchaseService::DeliverUnasked(std::string_view product) {
    const StoreProduct* known = Find(product);
    if (!known)
        return false;
    const std::optional<StoreTransaction> charged = Charge(*known);
    if (charged)
        Later([this, transaction = *charged] { m_onCompleted.Invoke(transaction); });
    return charged.has_value();
}

void LocalPurchaseService::FinishTransaction(std::string_view id) {
    sqlite3* db = Db(false);
    // Marks the row instead of deleting it, so a finished non-consumable can still be restored. An
    // id that matches no row changes nothing and logs no error.
    Statement finish(db, "UPDATE purchases SET finished = 1 WHERE id = ?");
    finish.Bind(1, id);
    if (!db || !finish.Run())
        Log::Error("Store: transaction {} could not be finished; it comes back at the next start", id);
}

std::vector<StoreTransaction> LocalPurchaseService::PendingTransactions() const {
    std::vector<StoreTransaction> pending;
    // Rows are never deleted, so rowid order is the order in which the charges were made.
    Statement select(Db(false), "SELECT id, product FROM purchases WHERE account = ? AND finished = 0 ORDER BY rowid");
    select.Bind(1, m_account);
    while (select.Row())
        pending.push_back({select.Text(0), select.Text(1)});
    return pending;
}

std::vector<std::string> LocalPurchaseService::Owned() const {
    std::vector<std::string> owned;
    // Lists a product once, at its first purchase: rows A, B, A give A, B. Unfinished charges
    // count as owned as well.
    Statement select(Db(false), "SELECT product FROM purchases WHERE account = ? AND consumable = 0 "
                                "GROUP BY product ORDER BY MIN(rowid)");
    select.Bind(1, m_account);
    while (select.Row())
        owned.push_back(select.Text(0));
    return owned;
}

void LocalPurchaseService::Restore() {
    Log::Info("Store: restore asked for, account '{}'", m_account);
    Later([this] {
        // Both this flag and the owned list are read when the queued action runs, so a change made
        // after Restore was called still counts.
        if (m_restoreFails) {
            Log::Info("Store: restore failed");
            m_onRestoreFailed.Invoke();
            return;
        }
        const std::vector<std::string> owned = Owned();
        Log::Info("Store: restore completed, {} product(s)", owned.size());
        m_onRestored.Invoke(owned);
    });
}

void LocalPurchaseService::OpenSheet(const StoreProduct& product) {
    // A non-empty name is what marks a sheet as showing, so it is set even when there is no engine
    // to draw one.
    m_sheetProduct = product.name;
    if (!Runtime::HasCurrent())
        return; // nothing to draw on; AnswerSheet still ends it
    using namespace overlay;
    Canvas* canvas = PersistentCanvas(kSheetName, kSheetSortingOrder);
    GameObject& root = canvas->GetGameObject();
    m_sheet = &root;
    // Dims the game and swallows every touch meant for it.
    Box(root, "Backdrop", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0, 0, 0.55f});
    // Height 760 centred at y 380 puts the panel on the bottom edge, given a centred pivot; the
    // captions below are placed from the panel's centre.
    Image* panel = Box(root, "Panel", {0, 0}, {1, 0}, {0, 380}, {0, 760}, {0.97f, 0.97f, 0.98f, 1});
    panel->Shape(UiShape::RoundedRect);
    panel->CornerRadius(40);
    GameObject& sheet = panel->GetGameObject();
    Caption(sheet, "Title", "Confirm your purchase", 52, {0, 290}, {1000, 90}, kInk)->Bold(true);
    Caption(sheet, "Product", product.title.empty() ? product.name : product.title, 64, {0, 170}, {1000, 100}, kInk);
    Caption(sheet, "Price", product.price, 72, {0, 60}, {600, 100}, {0.1f, 0.45f, 0.2f, 1})->Bold(true);
    Caption(sheet, "Account", "Account: " + m_account, 40, {0, -30}, {1000, 70}, kGrey);
    LabelledButton(sheet, kCancelButtonName, "Cancel", {-250, -170}, {400, 140}, {0.85f, 0.85f, 0.88f, 1}, kInk)
        ->OnClick()
        .AddListener([this] { AnswerSheet(false); });
    LabelledButton(sheet, kBuyButtonName, "Buy", {250, -170}, {400, 140}, {0.16f, 0.55f, 0.95f, 1}, {1, 1, 1, 1})
        ->OnClick()
        .AddListener([this] { AnswerSheet(true); });
    Caption(sheet, "Note", "Local store: no real money is charged", 34, {0, -300}, {1000, 60}, kGrey);
}

void LocalPurchaseService::CloseSheet() {
    if (GameObject* sheet = m_sheet.Get())
        GameObject::Destroy(sheet);
    m_sheet = nullptr;
}

bool LocalPurchaseService::AnswerSheet(bool buy) {
    if (!SheetShowing())
        return false;
    // Emptied before Conclude, which may call listeners at once when no engine runs: a listener
    // can then start another purchase without being refused.
    const std::string product = std::exchange(m_sheetProduct, {});
    CloseSheet();
    Conclude(product, buy ? PurchaseOutcome::Accept : PurchaseOutcome::Cancel);
    return true;
}

} // namespace engine
