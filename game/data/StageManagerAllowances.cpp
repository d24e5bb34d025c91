// The time-stamped part of StageManager: lives, unlimited lives, offer windows, advert coins.
#include "game/data/StageManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace game {

namespace {

using engine::TimeSpan;

// The spans below subtract this local-clock value, so start ticks passed in from outside must be
// local ticks too; ticks of another time zone would shift a window by the offset.
int64_t Now() {
    return engine::Time::LocalTicks();
}

// Without the millisecond check a span of -400 ms has no negative part and still counts as
// running; with it, the same span counts as over.
bool HasNegativePart(TimeSpan span, bool milliseconds) {
    return span.Days() < 0 || span.Hours() < 0 || span.Minutes() < 0 || span.Seconds() < 0 ||
           (milliseconds && span.Milliseconds() < 0);
}

} // namespace

bool StageManager::WholeSecondNegative(TimeSpan span) {
    return HasNegativePart(span, false);
}

// A return of 0 puts the stamp so far back that the windows built on it read as long over:
// unlimited lives are off and the offer can show.
int64_t StageManager::ReadTicks(std::string_view key) const {
    const std::string text = m_store.GetString(key, "0");
    if (const std::optional<int64_t> ticks = engine::DateTime::ParseTicks(text)) {
        return *ticks;
    }
    // Reported once per key (screens poll these every second); the text stays for inspection.
    if (m_badTickKeys.insert(std::string(key)).second) {
        engine::Log::Error("Settings key {} holds '{}', which is no time stamp; reading it as never", key,
                           text);
    }
    return 0;
}

// Does not flush; the callers do. Forgetting the key lets a later unreadable stamp under it be
// reported again.
void StageManager::WriteTicks(std::string_view key, int64_t ticks) {
    m_store.SetString(key, engine::DateTime::FormatTicks(ticks));
    m_badTickKeys.erase(std::string(key));
}

// Lives -------------------------------------------------------------------------------------------

int StageManager::Life() const {
    return ReadRanged(LifeKey, 0, 0, MaxLife);
}

void StageManager::Life(int life) {
    WriteInt(LifeKey, std::clamp(life, 0, MaxLife));
}

void StageManager::SetLifeStart(int64_t startTicks) {
    WriteTicks(LifeStartKey, startTicks);
    m_store.Flush();
}

// Turns negative once the life is due: with a start at 12:00 it gives 20 minutes at 12:10 and -15
// minutes at 12:45.
TimeSpan StageManager::LifeStart() const {
    return TimeSpan(ReadTicks(LifeStartKey)) + TimeSpan(LifeMinutes * engine::TicksPerMinute) -
           TimeSpan(Now());
}

void StageManager::SetLifeNoLimited(double hour) {
    // While unlimited lives run, the new hours count from their end: with 40 minutes left, adding
    // 1 hour leaves 1 hour 40. Once they have run out the hours count from now, as a past end
    // would swallow some of them.
    const int64_t from = LifeNoLimited() ? ReadTicks(LifeUnlimitedKey) : Now();
    WriteTicks(LifeUnlimitedKey, (TimeSpan(from) + TimeSpan::FromHours(hour)).Ticks());
    m_store.Flush();
}

bool StageManager::LifeNoLimited() const {
    return !HasNegativePart(LifeNoLimitedSpan(), true);
}

TimeSpan StageManager::LifeNoLimitedSpan() const {
    return TimeSpan(ReadTicks(LifeUnlimitedKey)) - TimeSpan(Now());
}

// Special-offer window ----------------------------------------------------------------------------

void StageManager::SetLimitedStart(int64_t startTicks) {
    WriteTicks(LimitedStartKey, startTicks);
    m_store.Flush();
}

TimeSpan StageManager::GetLimitedSpan(double dayOff) const {
    return TimeSpan(ReadTicks(LimitedStartKey)) + TimeSpan::FromDays(dayOff) - TimeSpan(Now());
}

bool StageManager::CanShowLimitedOffer(double dayOff) const {
    // A start that was never stored reads as 0, so the window counts as over and the offer may
    // show.
    return WholeSecondNegative(GetLimitedSpan(dayOff));
}

bool StageManager::LimitedContinued() const {
    return !WholeSecondNegative(GetLimitedSpan(2));
}

std::string StageManager::SpecialOfferType() const {
    return m_store.GetString(SpecialOfferTypeKey, "");
}

void StageManager::SpecialOfferType(std::string_view type) {
    m_store.SetString(SpecialOfferTypeKey, type);
    m_store.Flush();
}

int StageManager::SpecialOfferStage() const {
    return ReadCount(SpecialOfferStageKey, 0);
}

void StageManager::SpecialOfferStage(int count) {
    WriteInt(SpecialOfferStageKey, count);
}

void StageManager::SpecialOfferBuy(bool bought) {
    WriteInt(SpecialOfferBuyKey, bought ? 1 : 0, false);
}

// Advert coins ------------------------------------------------------------------------------------

int StageManager::AdsFreeCoinCount() const {
    // A count never written reads as the full ten.
    return ReadRanged(AdsCoinKey, AdsCoinPerDay, 0, AdsCoinPerDay);
}

void StageManager::AdsFreeCoinCount(int count) {
    // Going from 10 to 9 is the first claim of a window. The stamp is written ahead of the count,
    // so the flush that comes with the count stores both. Later claims, such as 8, leave the stamp
    // alone.
    if (count == AdsCoinPerDay - 1) {
        WriteTicks(AdsCoinStartKey, Now());
    }
    WriteInt(AdsCoinKey, count);
}

TimeSpan StageManager::GetAdsFreeCoinSpan() const {
    return TimeSpan(ReadTicks(AdsCoinStartKey)) + TimeSpan(engine::TicksPerDay) - TimeSpan(Now());
}

} // namespace game
