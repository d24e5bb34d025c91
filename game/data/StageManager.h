#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/resources/Resources.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/CheckPoint.h"
#include "game/data/Level.h"

namespace game {

// The player's persistent record: current stage and level, coins, stars, props and boosters, chest
// progress, UFO step, sound and vibration switches, the checkpoint, and the timed allowances (lives,
// unlimited lives, offer windows, advert coins). Every value is a key of the settings store; only
// the stage index and the loaded level are held here. Writes flush at once unless noted.
class ResLoader;

class StageManager {
  public:
    // Settings-store keys; screens that read a key directly use these.
    static constexpr std::string_view StageKey = "stage_key";
    static constexpr std::string_view LastStageKey = "last_stage_key";
    static constexpr std::string_view CheckPointKey = "check_point";
    static constexpr std::string_view CheckPointSaveKey = "check_point_save_1";
    static constexpr std::string_view PropHintKey = "prop_hint";
    static constexpr std::string_view PropShuffleKey = "prop_shuffle";
    static constexpr std::string_view FreezeKey = "freeze";
    static constexpr std::string_view MagnetKey = "magnet";
    static constexpr std::string_view MagnetUsedKey = "magnet_used";
    static constexpr std::string_view ExtraTimeKey = "extraTime";
    static constexpr std::string_view ExtraTimeUsedKey = "extraTime_used";
    static constexpr std::string_view GoldCoinKey = "gold_coin";
    static constexpr std::string_view StarQuantityKey = "star_quantity";
    static constexpr std::string_view ChestStarKey = "chest_star";
    static constexpr std::string_view ChestLevelKey = "chest_level";
    static constexpr std::string_view StarRewardCountKey = "sr_count";
    static constexpr std::string_view UfoStepKey = "ufo_step";
    static constexpr std::string_view MuteKey = "mute";
    static constexpr std::string_view VibrationKey = "vibration";
    static constexpr std::string_view LifeKey = "life";
    static constexpr std::string_view LifeStartKey = "life_start";
    static constexpr std::string_view LifeUnlimitedKey = "life_unlimited";
    static constexpr std::string_view LimitedStartKey = "limited_start";
    static constexpr std::string_view SpecialOfferStageKey = "sp_stage";
    static constexpr std::string_view SpecialOfferTypeKey = "sp_type";
    static constexpr std::string_view SpecialOfferBuyKey = "sp_offer_buy";
    static constexpr std::string_view AdsCoinKey = "ads_coin";
    static constexpr std::string_view AdsCoinStartKey = "ads_coin_s";

    // Starting stocks of the hint and shuffle props.
    static constexpr int hint_int_count = 3;
    static constexpr int shuffle_int_count = 3;

    static constexpr int MaxLife = 5;
    static constexpr int LifeMinutes = 30;
    static constexpr int GoldCoinStart = 100;
    static constexpr int BoosterStart = 3;
    static constexpr int AdsCoinPerDay = 10;
    static constexpr int UfoStage = 20;

    // Reads the stage from store and loads its level from resources. Both must outlive this.
    StageManager(engine::SettingsStore& store, engine::Resources& resources);
    StageManager(const StageManager&) = delete;
    StageManager& operator=(const StageManager&) = delete;

    // The store the game uses, set by the start-up code. Used before that, one over a memory-only
    // settings store is made (and says so), so that nothing breaks but nothing is kept either.
    static StageManager& Instance();
    static void SetInstance(StageManager* manager);
    // Start-up has installed the store.
    static bool HasInstance();
    // The settings store the player's record lives in.
    engine::SettingsStore& Store() const { return m_store; }

    // Stage and level. Stage is 1-based; the store keeps the 0-based index.
    int Stage() const { return stage + 1; }
    int GetStage() const { return Stage(); }
    int LastStage() const;
    // True once after each advance: the home screen then shows the progress (not flushed).
    bool SHowStageProccess();
    const std::shared_ptr<Level>& CurrentStage() const { return current; }
    void NextStage();
    // Writes what is not yet on disk (the few values that are stored without a flush).
    void Flush();
    // index is 0-based; below 0 means the first stage.
    void SetStage(int index);
    // (Re)loads the current stage's level file into a new Level.
    void Load();

    // Content state of the current stage.
    // The stage number of the last level file (looked up once, when first needed).
    int LevelCount();
    // The highest stage index kept: one past the last level, which means every level is done.
    int StageLimit();
    // The current stage lies past the last level file: the player has cleared every level. The
    // progress is kept, so levels added later carry on from here.
    bool AllLevelsDone();
    // Resolves the current level fully (ids, tag pools, templates) once per loaded level; its
    // faults are logged once and an unplayable level is marked so. Before CanPlayCurrent.
    void ResolveCurrent(const ResLoader& loader);
    // The current level can be started; otherwise LevelFault says why.
    bool CanPlayCurrent();
    std::string LevelFault();

    // Counters: Get reads with the default, Set stores, Add stores the sum and returns it.
    int GetPropHintCount() const;
    void SetPropHintCount(int count);
    int AddPropHintCount(int amount);
    int GetShuffleCount() const;
    void SetShuffleCount(int count);
    int AddShuffleCount(int amount);
    int GetFreezeCount() const;
    void SetFreeze(int count);
    int AddFreeze(int amount);
    int GetMagnet() const;
    void SetMagnet(int count);
    // Also clears the selection when none is left.
    int AddMagnet(int amount);
    int GetExtraTime() const;
    void SetExtraTime(int count);
    // Also clears the selection when none is left.
    int AddExtraTime(int amount);
    int GetGoldCoin() const;
    void SetGoldCoin(int count);
    int AddGoldCoin(int amount);
    int GetChestStar() const;
    void SetChestStar(int count);
    int AddChestStar(int amount);
    int GetChestLevel() const;
    void SetChestLevel(int stageNumber);
    int StarQuantity() const;
    // Not flushed.
    void StarQuantity(int quantity);
    int StarRewardCount() const;
    void StarRewardCount(int count);

    // Booster selection for the next level start; a selection counts only while stock is left.
    bool MagnetUsed() const;
    void MagnetUsed(bool used);
    bool ExtraTimeUsed() const;
    void ExtraTimeUsed(bool used);

    // Stars the next star chest needs: 50, then 100, then 150 after ten chests.
    int StarRewardTarget() const;
    bool UfoEnable() const { return Stage() >= UfoStage; }
    int UfoStep() const;
    // Ignored before the UFO stage; clamped to 0..3; not flushed.
    void UfoStep(int step);

    bool IsMute() const;
    void SetMute(bool mute);
    // True when vibration is off.
    bool NoVibration() const;
    void SetVibration(bool noVibration);

    void SaveCheckPoint(const CheckPoint& checkPoint);
    void ResetCheckPoint();
    // An unreadable checkpoint is logged and reads as empty (the stored text is kept).
    CheckPoint LoadCheckPoint() const;
    // A level always starts from its file.
    bool HasCheckPoint() const { return false; }

    // Lives.
    int Life() const;
    // Clamped to 0..MaxLife.
    void Life(int life);
    void SetLifeStart(int64_t startTicks);
    // Time until the next life: life_start + 30 minutes - now.
    engine::TimeSpan LifeStart() const;
    // Starts unlimited lives for hour hours, or extends them while they run.
    void SetLifeNoLimited(double hour);
    // Unlimited lives run until their end instant (to the millisecond).
    bool LifeNoLimited() const;
    engine::TimeSpan LifeNoLimitedSpan() const;

    // Special-offer window.
    void SetLimitedStart(int64_t startTicks);
    // limited_start + dayOff days - now.
    engine::TimeSpan GetLimitedSpan(double dayOff) const;
    // The window of dayOff days ran out a whole second ago or more.
    bool CanShowLimitedOffer(double dayOff) const;
    // A 2-day window is still running.
    bool LimitedContinued() const;
    std::string SpecialOfferType() const;
    void SpecialOfferType(std::string_view type);
    // Launches of the application.
    int SpecialOfferStage() const;
    void SpecialOfferStage(int count);
    // Not flushed.
    void SpecialOfferBuy(bool bought);

    // Advert coins left in the day window.
    int AdsFreeCoinCount() const;
    // Writing 9 (the first claim) starts a new day window.
    void AdsFreeCoinCount(int count);
    // ads_coin_s + 1 day - now.
    engine::TimeSpan GetAdsFreeCoinSpan() const;

    // A span with a negative day, hour, minute or second part: its end passed a second ago or more.
    static bool WholeSecondNegative(engine::TimeSpan span);

  private:
    int ReadInt(std::string_view key, int defaultValue) const;
    // The key read into low..high; a stored value outside is logged once per key and read clamped
    // (the stored value stays, so nothing is lost if it meant something after all).
    int ReadRanged(std::string_view key, int defaultValue, int low, int high) const;
    // A stock or tally: never read below 0.
    int ReadCount(std::string_view key, int defaultValue) const;
    void WriteInt(std::string_view key, int value, bool flush = true);
    int AddInt(std::string_view key, int defaultValue, int amount);
    // A stored time stamp; a missing or unreadable one is the start of year 1.
    int64_t ReadTicks(std::string_view key) const;
    void WriteTicks(std::string_view key, int64_t ticks);

    engine::SettingsStore& m_store;
    engine::Resources& m_resources;
    // 0-based index of the current stage.
    int stage = 0;
    std::shared_ptr<Level> current;
    std::string_view path = Level::kPathPattern;
    std::optional<int> m_levelCount;
    // The level ResolveCurrent last looked at (held, so a new level never shares its address).
    std::shared_ptr<Level> m_resolved;
    // Keys whose unreadable time stamp was already reported.
    mutable std::set<std::string, std::less<>> m_badTickKeys;
    mutable std::set<std::string, std::less<>> m_outOfRangeKeys;
};

} // namespace game
