/*
 * Runs purchases from the store's sheet to the grant, including runs that stop in between. The
 * store file and the player record are separate and both outlast a restart, so a charge can exist
 * without its grant or the other way round. A normal purchase is granted in the buyer's callback;
 * a charge still pending is settled by the purchase manager when the game starts again. Results
 * arrive through the runtime, so most tests advance it before checking.
 */
#include "game/store/PlyxIAPManager.h"

#include "support/DriveProcess.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/LocalPurchaseService.h"
#include "engine/platform/NativeAlert.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/data/StageManager.h"
#include "game/store/PlyxADManager.h"
#include "game/store/ProductCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using engine::LocalPurchaseService;
using engine::PurchaseOutcome;
using game::PlyxIAPManager;

// The game's purchase services over a store file in a temporary folder, with a player record
// that can be kept or thrown away between runs, as a restart or a reinstall would.
class PurchaseTest : public ::testing::Test {
  protected:
    // Resources and catalogue must be in place before Start, which builds the managers that use
    // them. The message's faults.front() is evaluated only when the check fails, and then the list
    // has an entry.
    PurchaseTest() {
        engine::Resources::SetInstance(&resources);
        std::vector<std::string> faults;
        catalogue = game::ProductCatalogue::Load(resources, faults);
        EXPECT_TRUE(faults.empty()) << faults.front();
        game::ProductCatalogue::SetInstance(&catalogue);
        Start();
    }
    ~PurchaseTest() override {
        Stop();
        game::ProductCatalogue::SetInstance(nullptr);
        engine::Resources::SetInstance(nullptr);
    }

    // The order matters: the purchase manager is created last, because it settles pending charges
    // on starting and needs the service, the player record and the advert manager for that.
    void Start(const std::string& account = LocalPurchaseService::kDefaultAccount) {
        runtime.emplace();
        service = std::make_unique<LocalPurchaseService>(dir.Path() / "store" / "store.db", account);
        PlyxIAPManager::Service(service.get());
        stage = std::make_unique<game::StageManager>(*settings, resources);
        game::StageManager::SetInstance(stage.get());
        ads = std::make_unique<game::PlyxADManager>(*settings);
        game::PlyxADManager::SetInstance(ads.get());
        PlyxIAPManager::Instance();
    }
    // Takes down the runtime first, then clears each global pointer before destroying the object
    // behind it, so no pointer is left to a dead object.
    void Stop() {
        runtime.reset();
        game::PlyxADManager::SetInstance(nullptr);
        ads.reset();
        game::StageManager::SetInstance(nullptr);
        stage.reset();
        PlyxIAPManager::Service(nullptr);
        service.reset();
    }
    // The game starts again; freshData: on a new player record (a reinstall).
    void Restart(bool freshData = false, const std::string& account = LocalPurchaseService::kDefaultAccount) {
        Stop();
        // Replaced only between Stop and Start, because the stage and advert managers are built on
        // a reference to the settings. The store file stays, so the account keeps its purchases.
        if (freshData)
            settings = engine::SettingsStore::InMemory();
        Start(account);
    }

    // Buys product and grants its coins and advert removal in the callback, as the buyers do.
    void Buy(const std::string& product) {
        // The name in the callback, not the one asked for, decides what is granted. A refusal is
        // recorded too but grants nothing.
        PlyxIAPManager::Instance().Purchase(product, [this](bool bought, const std::string& name) {
            answers.emplace_back(bought, name);
            if (!bought)
                return;
            stage->AddGoldCoin(CoinsIn(name));
            if (catalogue.RemovesAds(name))
                ads->RemoveAds();
        });
    }
    // Gives the first coin entry, or 0 for a product without coins, so Buy can add the result for
    // any product.
    int CoinsIn(const std::string& product) const {
        for (const auto& [kind, n] : catalogue.Contents(product))
            if (kind == game::RewardType::GOLDCOIN)
                return n;
        return 0;
    }
    // Taps a button of the store's sheet as a finger would; false when it is not there.
    static bool TapSheet(const char* button) {
        engine::GameObject* object =
            engine::GameObject::Find(std::string(LocalPurchaseService::kSheetName) + "/Panel/" + button);
        auto* tap = object ? object->GetComponent<engine::Button>() : nullptr;
        return tap && tap->Click();
    }
    int Coins() const { return stage->GetGoldCoin(); }

    testing_support::TempDir dir{"purchases"};
    engine::Resources resources{HH_TEST_CONTENT_DIR};
    game::ProductCatalogue catalogue;
    // Lives outside Start and Stop, so a plain restart keeps the player's coins and marks.
    std::unique_ptr<engine::SettingsStore> settings = engine::SettingsStore::InMemory();
    // Optional so that a restart can destroy the engine's runtime and build a new one inside the
    // same test.
    std::optional<engine::Runtime> runtime;
    std::unique_ptr<LocalPurchaseService> service;
    std::unique_ptr<game::StageManager> stage;
    std::unique_ptr<game::PlyxADManager> ads;
    std::vector<std::pair<bool, std::string>> answers;
};

TEST_F(PurchaseTest, TheSheetAcceptedGrantsOnceAndTheChargeIsFinished) {
    const int before = Coins();
    Buy("MasterBundle");
    ASSERT_TRUE(service->SheetShowing());
    EXPECT_TRUE(answers.empty()) << "nothing is answered before the player decides";
    ASSERT_TRUE(TapSheet(LocalPurchaseService::kBuyButtonName));
    // The tap only decides the purchase; the answer and its grant come when the runtime advances.
    runtime->Advance(0.1);
    ASSERT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{true, "MasterBundle"}}));
    EXPECT_EQ(Coins(), before + 500);
    EXPECT_FALSE(service->SheetShowing());
    EXPECT_TRUE(service->PendingTransactions().empty());

    // A charge still pending would be granted during this start and raise the coins by another
    // 500.
    Restart();
    runtime->Advance(0.1);
    EXPECT_EQ(Coins(), before + 500) << "a finished purchase is not granted again at the next start";
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(PurchaseTest, ACancelledOrFailedPurchaseAnswersFalseAndChargesNothing) {
    const struct {
        const char* how;
        std::optional<PurchaseOutcome> scripted; // none: the player taps Cancel on the sheet
    } cases[] = {{"cancelled on the sheet", std::nullopt}, {"refused by the store", PurchaseOutcome::Fail}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        answers.clear();
        const int before = Coins();
        // An empty outcome leaves the decision to the sheet, which the test then taps; Fail
        // settles the purchase without a tap.
        service->ScriptedOutcome(c.scripted);
        Buy("RemoveAds");
        if (!c.scripted) {
            ASSERT_TRUE(TapSheet(LocalPurchaseService::kCancelButtonName));
        }
        runtime->Advance(0.1);
        EXPECT_EQ(answers, (std::vector<std::pair<bool, std::string>>{{false, "RemoveAds"}}));
        EXPECT_EQ(Coins(), before);
        EXPECT_FALSE(ads->AdRemoved());
        EXPECT_TRUE(service->PendingTransactions().empty());
        EXPECT_TRUE(service->Owned().empty());
    }
}

TEST_F(PurchaseTest, AChargeKilledBeforeItsGrantIsGrantedAtTheNextStartOnce) {
    const int before = Coins();
    service->ScriptedOutcome(PurchaseOutcome::Kill); // no kill hook here: the answer is only lost
    Buy("Special Offer 2");
    runtime->Advance(0.1);
    EXPECT_TRUE(answers.empty());
    // The charge is on record in the store although the buyer heard nothing, and this entry is all
    // the next start has to work from.
    ASSERT_EQ(service->PendingTransactions().size(), 1u);
    EXPECT_EQ(Coins(), before);

    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start == 0 ? "the start after the kill" : "the start after that");
        Restart();
        runtime->Advance(0.1);
        // The same total is expected after both starts: the first adds 2500 coins and 5 hints, the
        // second must add nothing.
        EXPECT_EQ(Coins(), before + 2500);
        EXPECT_EQ(stage->GetPropHintCount(), game::StageManager::BoosterStart + 5);
        EXPECT_TRUE(service->PendingTransactions().empty());
    }
}

TEST_F(PurchaseTest, AChargeGrantedButNotYetFinishedIsOnlyFinishedAtTheNextStart) {
    service->ScriptedOutcome(PurchaseOutcome::Kill);
    Buy("1000Coins");
    // Copied while the charge is pending, because its id is needed below to mark it as granted.
    const std::vector<engine::StoreTransaction> pending = service->PendingTransactions();
    ASSERT_EQ(pending.size(), 1u);
    // What a kill after the grant's write and before the store heard of it leaves behind.
    stage->AddGoldCoin(1000);
    // The mark names the one transaction whose goods are already in the record. At the next start
    // the matching id means finish without granting; otherwise the player would get 2000 coins for
    // a charge of 1000.
    settings->SetString(PlyxIAPManager::GrantedKey, pending.front().id);
    const int granted = Coins();

    Restart();
    EXPECT_EQ(Coins(), granted);
    EXPECT_TRUE(service->PendingTransactions().empty());
    // The mark is removed once the store has finished the charge, so it does not linger in the
    // record.
    EXPECT_FALSE(settings->HasKey(PlyxIAPManager::GrantedKey));
}

TEST_F(PurchaseTest, ACompletedPurchaseNobodyAskedForLogsBothErrorsAndOnlyRemovesAds) {
    // Drops lines logged earlier, so the two messages searched for below can only come from this
    // delivery.
    engine::Log::ClearRecent();
    const int before = Coins();
    ASSERT_TRUE(service->DeliverUnasked("Special Offer"));
    runtime->Advance(0.1);
    const std::vector<std::string> log = engine::Log::Recent();
    // Searches for part of a line, since a logged line may hold more than the message; it looks
    // through the copy taken above.
    auto logged = [&](const std::string& text) {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(text) != line.npos; });
    };
    EXPECT_TRUE(logged("Ops, we got a product purchase complete message that don't know who has invoked it, this "
                       "should never happen? product name is :Special Offer"));
    EXPECT_TRUE(logged("Ops, if this product is removeads, then we have allready protected it , no worry, else you "
                       "should check how this happens"));
    // With no callback waiting nobody adds the coins, and the advert removal that the catalogue
    // lists for this offer is not applied either.
    EXPECT_EQ(Coins(), before);
    EXPECT_FALSE(ads->AdRemoved()) << "only \"RemoveAds\" itself removes adverts on this path";

    ASSERT_TRUE(service->DeliverUnasked("RemoveAds"));
    runtime->Advance(0.1);
    EXPECT_TRUE(ads->AdRemoved());

    // Both stay in the store unfinished and are granted in full at the next start.
    Restart();
    EXPECT_EQ(Coins(), before + 500);
    EXPECT_TRUE(service->PendingTransactions().empty());
}

TEST_F(PurchaseTest, RestoreBringsAdvertRemovalBackToAFreshRecordOfTheSameAccountOnly) {
    // Accepted by script, so no sheet has to be tapped. One purchase is permanent and the other
    // consumable, to show that only the first comes back.
    service->ScriptedOutcome(PurchaseOutcome::Accept);
    Buy("RemoveAds");
    Buy("500Coins");
    runtime->Advance(0.1);
    ASSERT_TRUE(ads->AdRemoved());

    const struct {
        const char* account;
        bool adsBack;
    } cases[] = {{"local", true}, {"someone-else", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        // The new player record has lost the removal, so it can return only through the account's
        // purchases in the store file.
        Restart(true, c.account);
        ASSERT_FALSE(ads->AdRemoved());
        std::vector<bool> restored;
        PlyxIAPManager::Instance().Restore([&](bool back) { restored.push_back(back); });
        runtime->Advance(0.1);
        // The answer tells whether advert removal came back, not whether the request went through:
        // an account without it gets false.
        EXPECT_EQ(restored, std::vector<bool>{c.adsBack});
        EXPECT_EQ(ads->AdRemoved(), c.adsBack);
        EXPECT_EQ(Coins(), game::StageManager::GoldCoinStart) << "consumables are not restored";
        EXPECT_EQ(engine::NativeAlert::Title(), "Congratulation");
        EXPECT_EQ(engine::NativeAlert::Message(), "Restore Completed!!!");
    }
}

TEST_F(PurchaseTest, AFailedRestoreAnswersFalseWithoutAlert) {
    service->RestoreFails(true);
    std::vector<bool> restored;
    PlyxIAPManager::Instance().Restore([&](bool back) { restored.push_back(back); });
    runtime->Advance(0.1);
    EXPECT_EQ(restored, std::vector<bool>{false});
    EXPECT_FALSE(engine::NativeAlert::Showing());
}

TEST_F(PurchaseTest, PricesComeFromTheStore) {
    EXPECT_EQ(PlyxIAPManager::Instance().PriceText("Special Offer"), "$5.99");
    EXPECT_EQ(PlyxIAPManager::Instance().PriceText("Special Offer 2"), "$4.99");
    EXPECT_EQ(PlyxIAPManager::Instance().PriceText("Special Offer 3"), "$0.99");
    // An unknown product gives empty text, so a caller needs no separate check before asking.
    EXPECT_EQ(PlyxIAPManager::Instance().PriceText("NoSuchThing"), "");
}

} // namespace
