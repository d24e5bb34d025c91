/*
 * Checks the timed allowances of StageManager (lives, unlimited lives, a limited offer and a daily
 * advert reward) against a clock the test controls. Each test gets a new manager over an in-memory
 * settings store, sets a start time or count, shifts the clock and reads back the remaining span.
 * Spans count down to zero and then turn negative, and several answers change only once a whole
 * second has passed beyond the end. Shifts add up within a test, so later expectations depend on
 * the earlier ones.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/storage/SettingsStore.h"
#include "game/data/StageManager.h"
#include "tests/game/data/TempContent.h"

namespace {

using engine::TicksPerMillisecond;
using engine::TicksPerSecond;
using engine::TimeSpan;
using game::StageManager;

TimeSpan Minutes(double minutes) {
    return TimeSpan::FromMinutes(minutes);
}
TimeSpan Hours(double hours) {
    return TimeSpan::FromHours(hours);
}

// The wall clock moves only when the test moves it.
class AllowancesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_content.Write(
            game::Level::FilePath(1),
            R"({"duration": 60, "quantity": 1, "badge": "", "goals": [[{"id": "a"}]], "board": []})");
        // The manager works on the fixture's store and content, both declared before it and so
        // destroyed after it. Keep that order of members.
        m_manager = std::make_unique<StageManager>(*m_store, m_content.Res());
        // Clearing comes after the manager is built, so a test that compares the whole recent log
        // sees only its own messages.
        engine::Log::ClearRecent();
    }

    int64_t Now() { return m_runtime.Manual()->LocalTicks(); }
    void Shift(TimeSpan span) { m_runtime.Manual()->SetTicks(Now() + span.Ticks()); }

    engine::Runtime m_runtime;
    game::test::TempContent m_content{"allowances"};
    std::unique_ptr<engine::SettingsStore> m_store = engine::SettingsStore::InMemory();
    std::unique_ptr<StageManager> m_manager;
};

TEST_F(AllowancesTest, FreshInstall) {
    StageManager& store = *m_manager;
    EXPECT_EQ(store.Life(), 0);
    // 700000 days is over 1900 years, so an unset start reads as a moment near the origin of the
    // tick count and not as the present.
    EXPECT_LT(store.LifeStart().TotalDays(), -700000.0) << "the next life is long overdue";
    EXPECT_FALSE(store.LifeNoLimited());
    EXPECT_TRUE(store.CanShowLimitedOffer(2));
    EXPECT_FALSE(store.LimitedContinued());
    EXPECT_TRUE(StageManager::WholeSecondNegative(store.GetAdsFreeCoinSpan()));
}

TEST_F(AllowancesTest, LifeIsClamped) {
    // Values outside 0..5 are pulled to the nearest bound, so 7 is stored as 5 and -1 as 0.
    for (const auto& [written, stored] : std::vector<std::pair<int, int>>{{7, 5}, {-1, 0}, {3, 3}, {5, 5}}) {
        m_manager->Life(written);
        EXPECT_EQ(m_manager->Life(), stored) << written;
    }
}

// A span's parts truncate toward zero: it is whole-second negative only from a full second past
// its end.
TEST_F(AllowancesTest, NextLifeCountdown) {
    StageManager& store = *m_manager;
    store.SetLifeStart(Now());
    EXPECT_EQ(store.LifeStart(), Minutes(30));
    // After 12 min 0.250 s of the 30 minutes, 17 min 59.750 s remain, which the parts show as 17
    // and 59 because fractions are dropped.
    Shift(Minutes(12) + TimeSpan(250 * TicksPerMillisecond));
    EXPECT_EQ(store.LifeStart(), Minutes(18) - TimeSpan(250 * TicksPerMillisecond));
    EXPECT_EQ(store.LifeStart().Minutes(), 17);
    EXPECT_EQ(store.LifeStart().Seconds(), 59);

    // To a tick less than a second past the end.
    Shift(Minutes(18) - TimeSpan(250 * TicksPerMillisecond) + TimeSpan(TicksPerSecond - 1));
    // The two shifts make exactly 30 minutes plus one second less a tick. The span is then just
    // short of -1 s and its seconds part truncates to 0, so the next single tick decides the
    // answer.
    EXPECT_EQ(store.LifeStart().Seconds(), 0);
    EXPECT_FALSE(StageManager::WholeSecondNegative(store.LifeStart()));
    Shift(TimeSpan(1));
    EXPECT_EQ(store.LifeStart().Seconds(), -1);
    EXPECT_TRUE(StageManager::WholeSecondNegative(store.LifeStart()));
}

TEST_F(AllowancesTest, UnlimitedLivesStartExtendAndEndToTheMillisecond) {
    StageManager& store = *m_manager;
    store.SetLifeNoLimited(1);
    Shift(Minutes(30));
    EXPECT_TRUE(store.LifeNoLimited());
    // Buying while time is left adds to the remainder: 30 minutes of the first hour are left, and
    // two more hours give 2 h 30 min.
    store.SetLifeNoLimited(2);
    EXPECT_EQ(store.LifeNoLimitedSpan(), Hours(2) + Minutes(30));

    const int64_t end = Now() + (Hours(2) + Minutes(30)).Ticks();
    // The clock is set to absolute ticks here, so both probes are measured from the same end.
    // Unlimited lives last until a full millisecond has passed.
    m_runtime.Manual()->SetTicks(end + TicksPerMillisecond / 2);
    EXPECT_TRUE(store.LifeNoLimited()) << "half a millisecond after the end";
    m_runtime.Manual()->SetTicks(end + TicksPerMillisecond);
    EXPECT_FALSE(store.LifeNoLimited());

    // Once ended, a purchase counts from now.
    Shift(Hours(5));
    // The five hours since the end are not deducted. The first 24 hours start at the present and
    // the second purchase extends them to 48.
    store.SetLifeNoLimited(24);
    store.SetLifeNoLimited(24);
    EXPECT_EQ(store.LifeNoLimitedSpan(), Hours(48));
}

TEST_F(AllowancesTest, OfferWindow) {
    StageManager& store = *m_manager;
    store.SetLimitedStart(Now());
    EXPECT_FALSE(store.CanShowLimitedOffer(2));
    EXPECT_TRUE(store.LimitedContinued());
    EXPECT_EQ(store.GetLimitedSpan(3), TimeSpan::FromDays(3));

    // The window length is passed by the caller while the stored start stays the same, so one
    // start gives different answers for two and three days.
    Shift(TimeSpan::FromDays(2) + TimeSpan::FromSeconds(0.5));
    EXPECT_EQ(store.GetLimitedSpan(2), -TimeSpan::FromSeconds(0.5));
    EXPECT_FALSE(store.CanShowLimitedOffer(2)) << "half a second over is not yet a whole second";
    EXPECT_TRUE(store.LimitedContinued());
    Shift(TimeSpan::FromSeconds(0.5));
    // At exactly two days and one second the two-day window is over, and LimitedContinued, which
    // takes no length, flips at the same moment. The three-day window still has nearly a day left.
    EXPECT_TRUE(store.CanShowLimitedOffer(2));
    EXPECT_FALSE(store.LimitedContinued());
    EXPECT_FALSE(store.CanShowLimitedOffer(3));

    // A start of 0 lies so far back that even a 365-day window has ended.
    store.SetLimitedStart(0); // bought
    for (double days : {1.0, 2.0, 3.0, 365.0}) {
        EXPECT_TRUE(store.CanShowLimitedOffer(days)) << days;
    }
}

TEST_F(AllowancesTest, FirstAdvertClaimStartsTheDayWindow) {
    StageManager& store = *m_manager;
    // Writing 9 starts the day, while 8 and 7 leave the start alone: five hours later 19 of the 24
    // remain. Writing 9 again restarts the full day.
    store.AdsFreeCoinCount(9);
    EXPECT_EQ(store.GetAdsFreeCoinSpan(), TimeSpan::FromDays(1));
    Shift(Hours(5));
    store.AdsFreeCoinCount(8);
    store.AdsFreeCoinCount(7);
    EXPECT_EQ(store.AdsFreeCoinCount(), 7);
    EXPECT_EQ(store.GetAdsFreeCoinSpan(), Hours(19));
    store.AdsFreeCoinCount(9);
    EXPECT_EQ(store.GetAdsFreeCoinSpan(), TimeSpan::FromDays(1));
    Shift(TimeSpan::FromDays(1) + TimeSpan::FromSeconds(1));
    EXPECT_TRUE(StageManager::WholeSecondNegative(store.GetAdsFreeCoinSpan()));
}

TEST_F(AllowancesTest, UnreadableTimeStampReadsAsNeverAndIsKept) {
    m_store->SetString(StageManager::LifeUnlimitedKey, "tomorrow");
    EXPECT_FALSE(m_manager->LifeNoLimited());
    // The second read must add no second message, as the log is compared in full below.
    EXPECT_FALSE(m_manager->LifeNoLimited());
    EXPECT_EQ(
        engine::Log::Recent(),
        std::vector<std::string>{"Settings key life_unlimited holds 'tomorrow', which is no time stamp; "
                                 "reading it as never"});
    // Reading leaves the unreadable text in the store. Only the next purchase replaces it, and
    // that counts from the present, giving exactly one hour.
    EXPECT_EQ(m_store->GetString(StageManager::LifeUnlimitedKey), "tomorrow");
    m_manager->SetLifeNoLimited(1);
    EXPECT_EQ(m_manager->LifeNoLimitedSpan(), Hours(1));
}

} // namespace
