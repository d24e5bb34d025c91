/*
 * Keeps the player's progress, counters and switches in the settings store and holds the level for
 * the current stage. Every stage change stores the new index, clears the checkpoint flag, flushes,
 * and then calls Load(), which replaces current. ResolveCurrent() later checks that level against
 * the catalogue and can still mark it unplayable. Numbers are read through range checks that never
 * rewrite the store, so a bad stored value is bent into range at each read. Setters either flush
 * at once or leave the value for a later Flush(). The stage field counts from zero, while level
 * files and Level::stage count from one.
 */
#include "game/data/StageManager.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/NetFormat.h"
#include "game/data/ResLoader.h"

namespace game {

namespace {

StageManager* s_instance = nullptr;

// Holds the value at the int limits instead of wrapping: 3000000000 becomes 2147483647.
int ClampToInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

StageManager::StageManager(engine::SettingsStore& store, engine::Resources& resources)
    : m_store(store), m_resources(resources) {
    // One past the last level is the "all levels done" state; beyond that is no stage.
    stage = ReadRanged(StageKey, 0, 0, StageLimit());
    // Comes after stage is set, because the level file name is built from it.
    Load();
}

// The fallback becomes the instance, so the warning is not repeated on each call. The memory store
// is declared before the manager that refers to it and is therefore destroyed after it.
StageManager& StageManager::Instance() {
    if (s_instance == nullptr) {
        engine::Log::WarnText(
            "Player state store used before start-up opened the settings store; this run keeps progress in "
            "memory only");
        static std::unique_ptr<engine::SettingsStore> memory = engine::SettingsStore::InMemory();
        static StageManager fallback(*memory, engine::Resources::Instance());
        s_instance = &fallback;
    }
    return *s_instance;
}

// Ownership stays with the caller. After a null, the next Instance() call goes to the in-memory
// fallback.
void StageManager::SetInstance(StageManager* manager) {
    s_instance = manager;
}

// Stage and level ---------------------------------------------------------------------------------

int StageManager::LastStage() const {
    // The stored index counts from zero and the result from one, so 4 gives 5. The upper bound of
    // max() - 1 leaves room for the + 1.
    return ReadRanged(LastStageKey, 0, 0, std::numeric_limits<int>::max() - 1) + 1;
}

// Reads the old index before overwriting it, so an advance is reported once: with 4 stored and
// stage 5 the first call returns true and the next false.
bool StageManager::SHowStageProccess() {
    const int last = ReadRanged(LastStageKey, 0, 0, StageLimit());
    WriteInt(LastStageKey, stage, false);
    return last < stage;
}

// The stage being left is stored before the step forward, which is how SHowStageProccess() later
// sees the difference. With 10 levels stage goes from 9 to 10, the finished state, and stays there
// on further calls. The checkpoint flag is cleared because it belongs to the stage left behind.
void StageManager::NextStage() {
    m_store.SetInt(LastStageKey, stage);
    stage = std::min(stage + 1, StageLimit());
    m_store.SetInt(StageKey, stage);
    m_store.SetInt(CheckPointSaveKey, 0);
    m_store.Flush();
    Load();
}

void StageManager::Flush() {
    m_store.Flush();
}

// Takes a zero-based index and clamps it. LastStageKey is left alone, so a jump forward can still
// be reported by SHowStageProccess().
void StageManager::SetStage(int index) {
    stage = std::clamp(index, 0, StageLimit());
    m_store.SetInt(StageKey, stage);
    m_store.SetInt(CheckPointSaveKey, 0);
    m_store.Flush();
    Load();
}

void StageManager::Load() {
    const std::string file = engine::Format(path, stage + 1);
    // With three levels, stage 3 asks for file 4 and gets the finished placeholder. A missing file
    // 2 goes to the other branch instead, where its faults are logged as errors.
    if (!m_resources.Exists(file) && LevelCount() > 0 && stage + 1 > LevelCount()) {
        current = std::make_shared<Level>();
        current->source = file;
        current->AddFault(fmt::format("Level file {}: none, all {} levels are done", file, LevelCount()));
        engine::Log::Info("Stage {} has no level file: all {} levels are done", stage + 1, LevelCount());
    } else {
        current = Level::FromFile(m_resources, file);
        for (const std::string& fault : current->faults) {
            engine::Log::ErrorText(fault);
        }
        if (!current->Playable()) {
            engine::Log::Error("Stage {} cannot be played until its level file is fixed", stage + 1);
        }
    }
    // Done after both branches, as each puts a new Level object into current.
    current->stage = stage + 1;
}

// Gives the last number in the list, not how many files there are: files 1, 2 and 5 give 5, so a
// gap does not shorten the game. This relies on FileNumbers() being in ascending order. The result
// is kept, so level files added later are not noticed.
int StageManager::LevelCount() {
    if (!m_levelCount) {
        const std::vector<int> numbers = Level::FileNumbers(m_resources);
        m_levelCount = numbers.empty() ? 0 : numbers.back();
    }
    return *m_levelCount;
}

int StageManager::StageLimit() {
    // Without level files (a bare store in tests) the index is only kept clear of overflow.
    return LevelCount() > 0 ? LevelCount() : std::numeric_limits<int>::max() - 1;
}

bool StageManager::AllLevelsDone() {
    // Only a missing current file can mean the end; the folder is looked at only then. A missing
    // file with later ones present is a gap in the content, not the end.
    if (current && current->Playable()) {
        return false;
    }
    const int count = LevelCount();
    return count > 0 && Stage() > count;
}

// Checks each loaded Level object once; m_resolved remembers it, and a new object from Load() is
// checked afresh. Every fault is logged, but faults are added to the level only when it cannot be
// played, so a level that merely loses board items stays playable. CheckLevel() works on a copy,
// so the tags in current remain unresolved.
void StageManager::ResolveCurrent(const ResLoader& loader) {
    if (!current || !current->Playable() || current == m_resolved) {
        return;
    }
    m_resolved = current;
    std::vector<std::string> faults;
    const bool playable = loader.CheckLevel(*current, faults);
    for (const std::string& fault : faults) {
        engine::Log::ErrorText(fault);
        if (!playable) {
            current->AddFault(fault);
        }
    }
    if (!playable) {
        engine::Log::Error("Stage {} cannot be played until its content is fixed", stage + 1);
    }
}

// Takes a number counted from one and leaves current untouched. Null means there is no such file;
// a level that exists but fails its checks is still returned, carrying its faults, so the caller
// has to ask Playable(). Nothing is logged here.
std::shared_ptr<Level> StageManager::LevelOf(int stageNumber, const ResLoader& loader) const {
    const std::string file = engine::Format(path, stageNumber);
    if (stageNumber < 1 || !m_resources.Exists(file)) {
        return nullptr;
    }
    std::shared_ptr<Level> level = Level::FromFile(m_resources, file);
    level->stage = stageNumber;
    if (level->Playable()) {
        std::vector<std::string> faults;
        if (!loader.CheckLevel(*level, faults)) {
            for (const std::string& fault : faults) {
                level->AddFault(fault);
            }
        }
    }
    return level;
}

bool StageManager::CanPlayCurrent() {
    return current && current->Playable();
}

// Returns the first fault recorded, or an empty string when the level has none.
std::string StageManager::LevelFault() {
    if (!current) {
        return "no level is loaded";
    }
    return current->faults.empty() ? std::string() : current->faults.front();
}

// Counters ----------------------------------------------------------------------------------------

int StageManager::ReadInt(std::string_view key, int defaultValue) const {
    return ClampToInt(m_store.GetInt(key, defaultValue));
}

void StageManager::WriteInt(std::string_view key, int value, bool flush) {
    m_store.SetInt(key, value);
    if (flush) {
        m_store.Flush();
    }
}

// Out-of-range values are read as the nearer bound: for 0..3, -5 reads as 0 and 9 as 3. The stored
// value itself is not corrected.
int StageManager::ReadRanged(std::string_view key, int defaultValue, int low, int high) const {
    const int64_t stored = m_store.GetInt(key, defaultValue);
    if (stored >= low && stored <= high) {
        return static_cast<int>(stored);
    }
    // insert() reports true only for a key not yet in the set, so a counter read every frame logs
    // its error once.
    if (m_outOfRangeKeys.insert(std::string(key)).second) {
        engine::Log::Error("Settings key {} holds {}, outside {}..{}; reading it as {}", key, stored, low,
                           high, stored < low ? low : high);
    }
    return stored < low ? low : high;
}

int StageManager::ReadCount(std::string_view key, int defaultValue) const {
    return ReadRanged(key, defaultValue, 0, std::numeric_limits<int>::max());
}

// Adds in 64 bits and then clamps, so a full counter stays at the int maximum. It does not flush,
// which lets callers change a related key before a single flush.
int StageManager::AddInt(std::string_view key, int defaultValue, int amount) {
    const int total = ClampToInt(int64_t{ReadCount(key, defaultValue)} + amount);
    m_store.SetInt(key, total);
    return total;
}

int StageManager::GetPropHintCount() const {
    return ReadCount(PropHintKey, hint_int_count);
}
void StageManager::SetPropHintCount(int count) {
    WriteInt(PropHintKey, count);
}
// Must use the same default as GetPropHintCount(): without a stored key the player already has
// hint_int_count hints, and the amount is added to those.
int StageManager::AddPropHintCount(int amount) {
    const int total = AddInt(PropHintKey, hint_int_count, amount);
    m_store.Flush();
    return total;
}

int StageManager::GetShuffleCount() const {
    return ReadCount(PropShuffleKey, shuffle_int_count);
}
void StageManager::SetShuffleCount(int count) {
    WriteInt(PropShuffleKey, count);
}
int StageManager::AddShuffleCount(int amount) {
    const int total = AddInt(PropShuffleKey, shuffle_int_count, amount);
    m_store.Flush();
    return total;
}

int StageManager::GetFreezeCount() const {
    return ReadCount(FreezeKey, BoosterStart);
}
void StageManager::SetFreeze(int count) {
    WriteInt(FreezeKey, count);
}
int StageManager::AddFreeze(int amount) {
    const int total = AddInt(FreezeKey, BoosterStart, amount);
    m_store.Flush();
    return total;
}

int StageManager::GetMagnet() const {
    return ReadCount(MagnetKey, BoosterStart);
}
void StageManager::SetMagnet(int count) {
    WriteInt(MagnetKey, count);
}
int StageManager::AddMagnet(int amount) {
    const int total = AddInt(MagnetKey, BoosterStart, amount);
    // Using up the last magnet also clears the used flag. If it stayed at 1, the next magnet
    // gained would make MagnetUsed() true at once.
    if (total <= 0) {
        m_store.SetInt(MagnetUsedKey, 0);
    }
    m_store.Flush();
    return total;
}

int StageManager::GetExtraTime() const {
    return ReadCount(ExtraTimeKey, BoosterStart);
}
void StageManager::SetExtraTime(int count) {
    WriteInt(ExtraTimeKey, count);
}
int StageManager::AddExtraTime(int amount) {
    const int total = AddInt(ExtraTimeKey, BoosterStart, amount);
    // Same rule as for magnets: the flag must not carry over to extra time gained later.
    if (total <= 0) {
        m_store.SetInt(ExtraTimeUsedKey, 0);
    }
    m_store.Flush();
    return total;
}

int StageManager::GetGoldCoin() const {
    return ReadCount(GoldCoinKey, GoldCoinStart);
}
void StageManager::SetGoldCoin(int count) {
    WriteInt(GoldCoinKey, count);
}
int StageManager::AddGoldCoin(int amount) {
    const int total = AddInt(GoldCoinKey, GoldCoinStart, amount);
    m_store.Flush();
    return total;
}

int StageManager::GetChestStar() const {
    return ReadCount(ChestStarKey, 0);
}
void StageManager::SetChestStar(int count) {
    WriteInt(ChestStarKey, count);
}
int StageManager::AddChestStar(int amount) {
    const int total = AddInt(ChestStarKey, 0, amount);
    m_store.Flush();
    return total;
}

int StageManager::GetChestLevel() const {
    return ReadCount(ChestLevelKey, 10);
}
void StageManager::SetChestLevel(int stageNumber) {
    WriteInt(ChestLevelKey, stageNumber);
}

int StageManager::StarQuantity() const {
    return ReadCount(StarQuantityKey, 0);
}
// Not flushed here; the value waits in the store for the next Flush().
void StageManager::StarQuantity(int quantity) {
    WriteInt(StarQuantityKey, quantity, false);
}

int StageManager::StarRewardCount() const {
    return ReadCount(StarRewardCountKey, 0);
}
void StageManager::StarRewardCount(int count) {
    WriteInt(StarRewardCountKey, count);
}

// Needs both the flag and a remaining magnet, so a flag left at 1 has no effect while the count is
// 0.
bool StageManager::MagnetUsed() const {
    return ReadInt(MagnetUsedKey, 0) == 1 && GetMagnet() > 0;
}
void StageManager::MagnetUsed(bool used) {
    WriteInt(MagnetUsedKey, used ? 1 : 0);
}
bool StageManager::ExtraTimeUsed() const {
    return ReadInt(ExtraTimeUsedKey, 0) == 1 && GetExtraTime() > 0;
}
void StageManager::ExtraTimeUsed(bool used) {
    WriteInt(ExtraTimeUsedKey, used ? 1 : 0);
}

// The target depends on rewards already opened: none gives 50, 1 to 10 give 100, and 11 or more
// give 150. ReadCount() never returns a negative number, so testing for 0 covers the start.
int StageManager::StarRewardTarget() const {
    const int opened = StarRewardCount();
    if (opened == 0) {
        return 50;
    }
    return opened <= 10 ? 100 : 150;
}

int StageManager::UfoStep() const {
    return ReadRanged(UfoStepKey, 0, 0, 3);
}
// Ignored while UfoEnable() is false, though the getter still returns the stored step. A step of 7
// is stored as 3, matching the range UfoStep() reads.
void StageManager::UfoStep(int step) {
    if (UfoEnable()) {
        WriteInt(UfoStepKey, std::clamp(step, 0, 3), false);
    }
}

bool StageManager::IsMute() const {
    return ReadInt(MuteKey, 0) == 1;
}
void StageManager::SetMute(bool mute) {
    WriteInt(MuteKey, mute ? 1 : 0);
}
// The stored flag is inverted: 1 means vibration is off, so a player without the key has it on.
bool StageManager::NoVibration() const {
    return ReadInt(VibrationKey, 0) == 1;
}
void StageManager::SetVibration(bool noVibration) {
    WriteInt(VibrationKey, noVibration ? 1 : 0);
}
// Only a stored 1 counts as on; a missing key or any other number is off.
bool StageManager::Switch(std::string_view key) const {
    return ReadInt(key, 0) == 1;
}
void StageManager::Switch(std::string_view key, bool on) {
    WriteInt(key, on ? 1 : 0);
}

// Checkpoint --------------------------------------------------------------------------------------

void StageManager::SaveCheckPoint(const CheckPoint& checkPoint) {
    // Text and flag go out in one flush, with the flag marking the text as a checkpoint to resume
    // from.
    m_store.SetString(CheckPointKey, checkPoint.ToText());
    m_store.SetInt(CheckPointSaveKey, 1);
    m_store.Flush();
}

// Removes the text as well as the flag, whereas NextStage() and SetStage() clear the flag and
// leave the text stored.
void StageManager::ResetCheckPoint() {
    m_store.SetInt(CheckPointSaveKey, 0);
    m_store.DeleteKey(CheckPointKey);
    m_store.Flush();
}

// Does not look at the save flag, so old text can still be returned after a stage change. A
// missing key is parsed as an empty object, and faults are logged while the checkpoint is returned
// regardless.
CheckPoint StageManager::LoadCheckPoint() const {
    JsonReader reader(fmt::format("Checkpoint (settings key {})", CheckPointKey));
    CheckPoint checkPoint = CheckPoint::FromText(m_store.GetString(CheckPointKey, "{}"), reader);
    for (const std::string& fault : reader.Faults()) {
        engine::Log::ErrorText(fault);
    }
    return checkPoint;
}

} // namespace game

namespace game {
// Lets a caller ask without triggering the fallback that Instance() would create. It is also true
// once that fallback is in use.
bool StageManager::HasInstance() {
    return s_instance != nullptr;
}
} // namespace game
