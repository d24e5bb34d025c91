/*
 * Drives the local purchase store against a record file in a temporary folder, once with a file
 * that is no database and once with real records read back by a second store object. In both tests
 * the catalogue is set by Initialize and the outcome is scripted before Purchase is called.
 * Results are then read from the owned products, the pending transactions, the file's bytes or the
 * recent log.
 */
#include "engine/platform/LocalPurchaseService.h"

#include "support/DriveProcess.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using engine::LocalPurchaseService;
using engine::PurchaseOutcome;

// Binary mode keeps line endings untranslated, so the comparison is byte for byte.
std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A store file that is no database is left as it is (it may hold paid purchases), said so in
// the log, and the store goes on selling from memory.
TEST(LocalPurchaseServiceTest, AnUnreadableRecordFileIsKeptAsItIsAndTheStoreGoesOnInMemory) {
    testing_support::TempDir dir("store-corrupt");
    const std::filesystem::path file = dir.Path() / "store.db";
    const std::string garbage(4096, 'x');
    std::ofstream(file, std::ios::binary) << garbage;
    // Emptied before the store is built, so a matching line found later must come from this store.
    engine::Log::ClearRecent();

    LocalPurchaseService store(file, "ann");
    store.Initialize({{"RemoveAds", "$2.99", false, ""}});
    std::vector<std::string> bought;
    // The listener is added before Purchase, so a completion raised inside that call is also
    // caught.
    store.OnPurchaseCompleted().AddListener(
        [&](const engine::StoreTransaction& transaction) { bought.push_back(transaction.product); });
    store.ScriptedOutcome(PurchaseOutcome::Accept);
    store.Purchase("RemoveAds");

    EXPECT_EQ(bought, std::vector<std::string>{"RemoveAds"});
    EXPECT_EQ(store.Owned(), std::vector<std::string>{"RemoveAds"});
    EXPECT_EQ(ReadBytes(file), garbage);
    const std::vector<std::string> log = engine::Log::Recent();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) {
        return line.find("purchase records " + file.string() + " cannot be used") != line.npos;
    })) << (log.empty() ? "" : log.back());
}

// Purchases belong to the account that made them; the store remembers who is signed in.
TEST(LocalPurchaseServiceTest, RecordsAreKeptPerAccountAndTheSignedInAccountIsRemembered) {
    testing_support::TempDir dir("store-accounts");
    const std::filesystem::path file = dir.Path() / "store.db";
    {
        // The inner scope destroys this store before the second one opens the same file.
        LocalPurchaseService store(file, "ann");
        store.Initialize({{"RemoveAds", "$2.99", false, ""}, {"150Coins", "$0.99", true, ""}});
        store.ScriptedOutcome(PurchaseOutcome::Accept);
        store.Purchase("RemoveAds");
        store.Purchase("150Coins");
        // Buying an owned product again adds a third pending transaction, yet Owned still lists it
        // once.
        store.Purchase("RemoveAds");
        EXPECT_EQ(store.Owned(), std::vector<std::string>{"RemoveAds"}) << "consumables are not owned";
        EXPECT_EQ(store.PendingTransactions().size(), 3u);
        store.Account("bob");
        EXPECT_TRUE(store.Owned().empty());
        EXPECT_TRUE(store.PendingTransactions().empty());
    }
    // With no account given, the name must come from the file: bob, the last one set.
    LocalPurchaseService later(file);
    EXPECT_EQ(later.Account(), "bob");
    later.Account("ann");
    EXPECT_EQ(later.Owned(), std::vector<std::string>{"RemoveAds"});
    EXPECT_EQ(later.PendingTransactions().size(), 3u) << "nobody finished them";
}

} // namespace
