/*
 * Checks the player's saved progress: defaults, which writes reach the file at once, the move from
 * stage to stage, checkpoints, and how odd stored values are read. The fixture keeps a real
 * settings file, and tests look at it through a second store to see what a new process would find.
 * Stages count from 1 for callers but are stored from 0, so a stored 19 means stage 20. Opening
 * again replaces both store and manager, which is how the tests play a restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/StageManager.h"
#include "tests/game/data/TempContent.h"

namespace {

using engine::Log;
using engine::SettingsStore;
using game::StageManager;
using game::test::LogHas;
using game::test::TempContent;

// The duration is ten times the stage, so a test can tell from it which level was really loaded:
// 80 means level 8. The doubled braces are how fmt writes a single one.
std::string LevelText(int stage) {
    return fmt::format(
        R"({{"duration": {}, "quantity": 1, "badge": "", "goals": [[{{"id": "apple"}}]], "board": []}})",
        stage * 10);
}

class StageManagerTest : public ::testing::Test {
  protected:
    // Enough levels for the stages from which the UFO step is stored.
    static constexpr int kLevels = 30;

    void SetUp() override {
        for (int stage = 1; stage <= kLevels; ++stage) {
            m_content.Write(game::Level::FilePath(stage), LevelText(stage));
        }
        m_file = m_content.Root() / "settings.db";
        Log::ClearRecent();
    }

    StageManager& Open() {
        // The manager works on the store by reference, so it must go before the store is replaced.
        // References returned by an earlier call are dead after this.
        m_manager.reset();
        m_store = SettingsStore::Open(m_file);
        m_manager = std::make_unique<StageManager>(*m_store, m_content.Res());
        return *m_manager;
    }
    // What a fresh process would read from the file now.
    std::unique_ptr<SettingsStore> Disk() const { return SettingsStore::Open(m_file); }

    // Members are destroyed from the last to the first: the manager, then the store it uses, then
    // the folder that holds the settings file.
    TempContent m_content{"stagemanager"};
    std::filesystem::path m_file;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<StageManager> m_manager;
};

TEST_F(StageManagerTest, FreshInstallDefaults) {
    StageManager& store = Open();
    // Nothing is stored yet: the index 0 is assumed, which callers see as stage 1.
    EXPECT_EQ(store.Stage(), 1);
    EXPECT_EQ(store.LastStage(), 1);
    EXPECT_EQ(store.GetGoldCoin(), 100);
    EXPECT_EQ(store.GetPropHintCount(), 3);
    EXPECT_EQ(store.GetShuffleCount(), 3);
    EXPECT_EQ(store.GetFreezeCount(), 3);
    EXPECT_EQ(store.GetMagnet(), 3);
    EXPECT_EQ(store.GetExtraTime(), 3);
    EXPECT_FALSE(store.MagnetUsed());
    EXPECT_FALSE(store.ExtraTimeUsed());
    EXPECT_EQ(store.StarQuantity(), 0);
    EXPECT_EQ(store.GetChestStar(), 0);
    EXPECT_EQ(store.GetChestLevel(), 10);
    EXPECT_EQ(store.StarRewardTarget(), 50);
    EXPECT_EQ(store.UfoStep(), 0);
    EXPECT_FALSE(store.UfoEnable());
    EXPECT_FALSE(store.IsMute());
    EXPECT_FALSE(store.NoVibration());
    EXPECT_EQ(store.Life(), 0);
    EXPECT_EQ(store.AdsFreeCoinCount(), 10);
    EXPECT_EQ(store.SpecialOfferType(), "");
    EXPECT_EQ(store.SpecialOfferStage(), 0);
    EXPECT_FALSE(store.HasCheckPoint());
    ASSERT_TRUE(store.CurrentStage());
    EXPECT_EQ(store.CurrentStage()->stage, 1);
    EXPECT_EQ(store.CurrentStage()->duration, 10.0f);
    EXPECT_TRUE(store.CanPlayCurrent());
    EXPECT_TRUE(Disk()->GetString(StageManager::StageKey, "absent") == "absent") << "reading writes nothing";
}

// Which writes reach the file at once, and which wait for the next flush.
TEST_F(StageManagerTest, WritesFlushUnlessMarked) {
    // One write: the call, the key it must touch, the number expected in the file, and whether it
    // gets there without a further flush.
    struct Case {
        std::string name;
        std::function<void(StageManager&)> act;
        std::string_view key;
        std::optional<int64_t> value; // nothing: a text key
        bool flushed;
    };
    // Each case starts from a store holding only the stage, so the numbers follow from the
    // defaults: 100 coins less 30 is 70, and 3 shuffles plus 2 is 5. NextStage moves the stored 19
    // to 20, and SHowStageProccess stores stage 20 as 19. AdsFreeCoinCount is checked through the
    // start stamp that is written along with the count.
    const std::vector<Case> cases{
        {"AddGoldCoin", [](StageManager& s) { s.AddGoldCoin(-30); }, StageManager::GoldCoinKey, 70, true},
        {"SetPropHintCount", [](StageManager& s) { s.SetPropHintCount(9); }, StageManager::PropHintKey, 9,
         true},
        {"AddShuffleCount", [](StageManager& s) { s.AddShuffleCount(2); }, StageManager::PropShuffleKey, 5,
         true},
        {"AddFreeze", [](StageManager& s) { s.AddFreeze(1); }, StageManager::FreezeKey, 4, true},
        {"AddChestStar", [](StageManager& s) { s.AddChestStar(7); }, StageManager::ChestStarKey, 7, true},
        {"SetChestLevel", [](StageManager& s) { s.SetChestLevel(20); }, StageManager::ChestLevelKey, 20,
         true},
        {"StarRewardCount", [](StageManager& s) { s.StarRewardCount(2); }, StageManager::StarRewardCountKey,
         2, true},
        {"MagnetUsed", [](StageManager& s) { s.MagnetUsed(true); }, StageManager::MagnetUsedKey, 1, true},
        {"ExtraTimeUsed", [](StageManager& s) { s.ExtraTimeUsed(true); }, StageManager::ExtraTimeUsedKey, 1,
         true},
        {"SetMute", [](StageManager& s) { s.SetMute(true); }, StageManager::MuteKey, 1, true},
        {"SetVibration", [](StageManager& s) { s.SetVibration(true); }, StageManager::VibrationKey, 1, true},
        {"Life", [](StageManager& s) { s.Life(4); }, StageManager::LifeKey, 4, true},
        {"SpecialOfferStage", [](StageManager& s) { s.SpecialOfferStage(3); },
         StageManager::SpecialOfferStageKey, 3, true},
        {"SpecialOfferType", [](StageManager& s) { s.SpecialOfferType("Special Offer 2"); },
         StageManager::SpecialOfferTypeKey, std::nullopt, true},
        {"SetLifeStart", [](StageManager& s) { s.SetLifeStart(5); }, StageManager::LifeStartKey, std::nullopt,
         true},
        {"AdsFreeCoinCount", [](StageManager& s) { s.AdsFreeCoinCount(9); }, StageManager::AdsCoinStartKey,
         std::nullopt, true},
        {"NextStage", [](StageManager& s) { s.NextStage(); }, StageManager::StageKey, 20, true},
        {"SaveCheckPoint", [](StageManager& s) { s.SaveCheckPoint({}); }, StageManager::CheckPointSaveKey, 1,
         true},
        {"StarQuantity", [](StageManager& s) { s.StarQuantity(12); }, StageManager::StarQuantityKey, 12,
         false},
        {"UfoStep", [](StageManager& s) { s.UfoStep(2); }, StageManager::UfoStepKey, 2, false},
        {"SpecialOfferBuy", [](StageManager& s) { s.SpecialOfferBuy(true); },
         StageManager::SpecialOfferBuyKey, 1, false},
        {"SHowStageProccess", [](StageManager& s) { s.SHowStageProccess(); }, StageManager::LastStageKey, 19,
         false},
    };
    for (const Case& c : cases) {
        // Both must be closed before the files are removed, the manager first because it refers to
        // the store.
        m_manager.reset();
        m_store.reset();
        // SQLite keeps recent writes in the "-wal" file with "-shm" beside it; left behind, they
        // could carry values of the previous case into the next.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(m_file.string() + suffix);
        }
        {
            // The inner scope closes this store before the manager opens the file, and closing it
            // is what brings the unflushed value to the file.
            auto seed = SettingsStore::Open(m_file);
            seed->SetInt(StageManager::StageKey, 19); // stage 20: the UFO step is stored
        }
        StageManager& store = Open();
        c.act(store);
        ASSERT_TRUE(m_store->HasKey(c.key)) << c.name << " writes " << c.key;
        // Read while m_store is still open, because closing that store would write the waiting
        // values as well and hide the difference.
        const auto disk = Disk();
        EXPECT_EQ(disk->HasKey(c.key), c.flushed) << c.name;
        if (c.flushed && c.value) {
            // The fallback of -1 is none of the expected values, so an absent key cannot pass for
            // a stored one.
            EXPECT_EQ(disk->GetInt(c.key, -1), *c.value) << c.name;
        }
        if (!c.flushed) {
            // The next flushing write takes it along.
            store.AddGoldCoin(1);
            EXPECT_TRUE(Disk()->HasKey(c.key)) << c.name;
        }
    }
}

TEST_F(StageManagerTest, StageFlow) {
    StageManager& store = Open();
    store.SetStage(6);
    ASSERT_EQ(store.Stage(), 7);
    // Marks stage 7 as shown, so that the step to 8 below is the only one still waiting to be
    // shown.
    store.SHowStageProccess();
    store.NextStage();
    EXPECT_EQ(store.Stage(), 8);
    EXPECT_EQ(store.GetStage(), 8);
    EXPECT_EQ(store.LastStage(), 7);
    EXPECT_EQ(store.CurrentStage()->stage, 8);
    EXPECT_EQ(store.CurrentStage()->duration, 80.0f) << "the next level is loaded";
    // True once for a stage not shown before; the call itself records the stage, so asking again
    // gives false.
    EXPECT_TRUE(store.SHowStageProccess());
    EXPECT_FALSE(store.SHowStageProccess());
    EXPECT_EQ(store.LastStage(), 8);

    // A negative index is limited before it is stored, so the file gets 0 and not -5.
    store.SetStage(-5);
    EXPECT_EQ(store.Stage(), 1);
    EXPECT_EQ(Disk()->GetInt(StageManager::StageKey, -1), 0);

    // The stage survives a restart.
    store.SetStage(4);
    // Opening again ends the manager behind the local reference, so nothing may use store after
    // this line.
    EXPECT_EQ(Open().Stage(), 5);
}

TEST_F(StageManagerTest, BoostersAndStars) {
    StageManager& store = Open();
    store.MagnetUsed(true);
    EXPECT_TRUE(store.MagnetUsed());
    // Uses up the three magnets a new player starts with. Reaching zero also clears the stored
    // selection, as the next line checks.
    EXPECT_EQ(store.AddMagnet(-3), 0);
    EXPECT_EQ(m_store->GetInt(StageManager::MagnetUsedKey, -1), 0);
    // Written past the manager to bring back a selection without stock, which shows that the
    // getter looks at the stock too.
    m_store->SetInt(StageManager::MagnetUsedKey, 1);
    EXPECT_FALSE(store.MagnetUsed()) << "a selection without stock does not count";

    store.ExtraTimeUsed(true);
    EXPECT_EQ(store.AddExtraTime(-1), 2);
    EXPECT_TRUE(store.ExtraTimeUsed()) << "stock left: the selection stays";
    // 100 coins less 150 are returned as -50, so a caller has to check the balance before
    // spending.
    EXPECT_EQ(store.AddGoldCoin(-150), -50) << "counters are not clamped";

    // The target rises in steps, tested at their edges: 50 for the first reward, 100 for counts 1
    // to 10, and 150 from 11.
    for (const auto& [count, target] :
         std::vector<std::pair<int, int>>{{0, 50}, {1, 100}, {10, 100}, {11, 150}}) {
        store.StarRewardCount(count);
        EXPECT_EQ(store.StarRewardTarget(), target) << count;
    }

    // Index 18 is stage 19, the last one below the limit; index 24 further down is stage 25, well
    // past it.
    store.SetStage(18);
    store.UfoStep(2);
    EXPECT_FALSE(m_store->HasKey(StageManager::UfoStepKey)) << "before stage 20 nothing is stored";
    store.SetStage(24);
    // Steps are kept within 0 to 3, so 5 becomes 3 and -2 becomes 0.
    store.UfoStep(5);
    EXPECT_EQ(store.UfoStep(), 3);
    store.UfoStep(-2);
    EXPECT_EQ(store.UfoStep(), 0);
}

TEST_F(StageManagerTest, CheckPointSaveLoadReset) {
    StageManager& store = Open();
    game::CheckPoint checkPoint;
    checkPoint.duration = 12.5f;
    checkPoint.level = store.CurrentStage();
    checkPoint.status = {{"apple", {1, 2, 3}, {0, 45, 0}}};
    store.SaveCheckPoint(checkPoint);
    // Checkpoints are compared as text, which covers the duration, the level and the item
    // placements in one go.
    EXPECT_EQ(Disk()->GetString(StageManager::CheckPointKey), checkPoint.ToText());
    EXPECT_EQ(store.LoadCheckPoint().ToText(), checkPoint.ToText());
    EXPECT_FALSE(store.HasCheckPoint());

    store.ResetCheckPoint();
    const auto disk = Disk();
    EXPECT_FALSE(disk->HasKey(StageManager::CheckPointKey));
    // The text key is removed, but the flag stays in the file as 0.
    EXPECT_EQ(disk->GetInt(StageManager::CheckPointSaveKey, -1), 0);
    // With nothing stored, loading still returns a checkpoint; its empty level is how a caller
    // knows there is none to resume.
    EXPECT_FALSE(store.LoadCheckPoint().level);

    // Text cut off in the middle gives the same empty level as no text, plus a log line that names
    // the key.
    m_store->SetString(StageManager::CheckPointKey, "{\"duration\": ");
    EXPECT_FALSE(store.LoadCheckPoint().level);
    EXPECT_TRUE(LogHas("Checkpoint (settings key check_point): is not valid JSON"));
    EXPECT_EQ(m_store->GetString(StageManager::CheckPointKey), "{\"duration\": ") << "kept for inspection";
}

TEST_F(StageManagerTest, BadLevelFileIsNamedAndRefused) {
    m_content.Write(game::Level::FilePath(2),
                    R"({"duration": 60, "quantity": 1, "badge": "", "goals": [[{"id": "apple"}], [{"id": 5}]],
                        "board": []})");
    // Level 4 and later still exist, so this leaves a hole in the sequence and not its end.
    m_content.Remove(game::Level::FilePath(3));
    StageManager& store = Open();
    store.NextStage();
    const std::string fault =
        "Level file Json/level/levels/easy/Level0002: goals[1][0].id must be a string (is number)";
    EXPECT_TRUE(LogHas(fault));
    EXPECT_FALSE(store.CanPlayCurrent());
    EXPECT_EQ(store.LevelFault(), fault);
    // A refused level still yields a stage object with its number, so callers must ask
    // CanPlayCurrent and not test the pointer.
    EXPECT_EQ(store.CurrentStage()->stage, 2);

    store.NextStage();
    EXPECT_TRUE(LogHas("Level file Json/level/levels/easy/Level0003: not found"));
    EXPECT_FALSE(store.CanPlayCurrent());
    EXPECT_FALSE(store.AllLevelsDone()) << "a gap is a content fault, not the end";
    // The stage moves on to 3 although level 2 could not be played and level 3 has no file.
    EXPECT_EQ(store.Stage(), 3);
}

TEST_F(StageManagerTest, PastTheLastLevelAllLevelsAreDone) {
    StageManager& store = Open();
    // Index 29 is stage 30, the last with a file. One NextStage later the stage is 31, stored as
    // 30.
    store.SetStage(kLevels - 1);
    EXPECT_FALSE(store.AllLevelsDone());
    store.NextStage();
    EXPECT_EQ(store.Stage(), kLevels + 1);
    EXPECT_TRUE(store.AllLevelsDone());
    EXPECT_FALSE(store.CanPlayCurrent());
    EXPECT_EQ(store.LevelCount(), kLevels);
    EXPECT_EQ(Disk()->GetInt(StageManager::StageKey, -1), kLevels) << "the progress is kept";
    EXPECT_TRUE(
        LogHas(fmt::format("Stage {} has no level file: all {} levels are done", kLevels + 1, kLevels)));

    // A later update with more levels carries on where the player stopped.
    m_content.Write(game::Level::FilePath(kLevels + 1), LevelText(kLevels + 1));
    // A new manager is needed to notice the added file; the stored 30 now names stage 31, which
    // has a level to play.
    StageManager& again = Open();
    EXPECT_TRUE(again.CanPlayCurrent());
    EXPECT_FALSE(again.AllLevelsDone());
}

TEST(StageManagerInstance, SetInstanceIsWhatInstanceAnswers) {
    TempContent content("stagemanager-instance");
    auto memory = SettingsStore::InMemory();
    StageManager mine(*memory, content.Res());
    StageManager::SetInstance(&mine);
    EXPECT_EQ(&StageManager::Instance(), &mine);
    // The manager is a local that SetInstance does not own, so the global pointer is cleared
    // before it goes out of scope.
    StageManager::SetInstance(nullptr);
}

} // namespace

namespace {

// A store written by something else (an old version, a hand edit, a fault) is read within range,
// each stray key logged once, and the stored value is kept.
TEST_F(StageManagerTest, StoredValuesAreReadWithinTheirRanges) {
    constexpr int64_t kIntMax = std::numeric_limits<int>::max();
    struct Case {
        std::string_view key;
        int64_t stored;
        std::function<int64_t(StageManager&)> read;
        int64_t expected;
    };
    // A stage far too high becomes 31, one past the last level, which is the state with all levels
    // done. The coin case with 2^40 needs a real limit: its low 32 bits are all zero, so plain
    // narrowing to int would give 0 instead of the maximum.
    const std::vector<Case> cases{
        {StageManager::LifeKey, kIntMax, [](StageManager& s) { return s.Life(); }, 5},
        {StageManager::LifeKey, -3, [](StageManager& s) { return s.Life(); }, 0},
        {StageManager::StageKey, kIntMax, [](StageManager& s) { return s.Stage(); }, kLevels + 1},
        {StageManager::StageKey, -4, [](StageManager& s) { return s.Stage(); }, 1},
        {StageManager::GoldCoinKey, -5, [](StageManager& s) { return s.GetGoldCoin(); }, 0},
        {StageManager::GoldCoinKey, int64_t{1} << 40, [](StageManager& s) { return s.GetGoldCoin(); },
         kIntMax},
        {StageManager::MagnetKey, -1, [](StageManager& s) { return s.GetMagnet(); }, 0},
        {StageManager::UfoStepKey, 9, [](StageManager& s) { return s.UfoStep(); }, 3},
        {StageManager::AdsCoinKey, 50, [](StageManager& s) { return s.AdsFreeCoinCount(); }, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        // Cleared before opening, so that a line logged while the manager is constructed is
        // counted as well.
        Log::ClearRecent();
        // The temporary store closes at the end of this statement, which puts the value in the
        // file before Open reads it.
        Disk()->SetInt(c.key, c.stored);
        StageManager& store = Open();
        EXPECT_EQ(c.read(store), c.expected);
        // The second read must give the same value without logging again, which the count below
        // depends on.
        EXPECT_EQ(c.read(store), c.expected);
        const std::vector<std::string> recent = Log::Recent();
        const auto logged = std::count_if(recent.begin(), recent.end(), [&c](const std::string& line) {
            return line.find("Settings key " + std::string(c.key) + " holds") != std::string::npos;
        });
        EXPECT_EQ(logged, 1) << "logged once, however often it is read";
        EXPECT_EQ(m_store->GetInt(c.key), c.stored) << "the stored value is kept";
        // Removed and flushed so that the next case meets one stray key at most, its own.
        m_store->DeleteKey(c.key);
        m_store->Flush();
    }
}

// Time stamps at the ends of the range: spans saturate, and a stamp at the very beginning of
// time is long past rather than unlimited lives.
TEST_F(StageManagerTest, ExtremeTimeStampsSaturate) {
    // Stamps are stored as decimal text of 64-bit ticks, so the extremes can be written straight
    // into the settings.
    const std::string kMin = std::to_string(std::numeric_limits<int64_t>::min());
    const std::string kMax = std::to_string(std::numeric_limits<int64_t>::max());
    Disk()->SetString(StageManager::LifeUnlimitedKey, kMin);
    Disk()->SetString(StageManager::LifeStartKey, kMax);
    Disk()->SetString(StageManager::LimitedStartKey, kMax);
    StageManager& store = Open();
    EXPECT_FALSE(store.LifeNoLimited());
    // From the smallest stamp to a present time above zero is more than 64 bits can hold; wrapping
    // round would turn the long past into a huge time left.
    EXPECT_EQ(store.LifeNoLimitedSpan().Ticks(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(store.LifeStart().Ticks() > 0, true);
    EXPECT_FALSE(store.CanShowLimitedOffer(2));
    // Far beyond what 64-bit ticks can express, so the stored end becomes the largest stamp and
    // lives count as unlimited.
    store.SetLifeNoLimited(1e300);
    EXPECT_EQ(m_store->GetString(StageManager::LifeUnlimitedKey), kMax);
    EXPECT_TRUE(store.LifeNoLimited());
}

} // namespace
