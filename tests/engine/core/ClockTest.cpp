/*
 * Checks how wall time and real time relate on three clocks: one driven by hand, one that shifts
 * another, and one reading the system. Wall time is an int64 count of 100 ns ticks and can be
 * moved at will, while real time is a double in seconds that only advances. The manual clock
 * stands in as the inner clock wherever a test needs exact values. The last test pushes both
 * clocks and the span arithmetic under them to the ends of the int64 range.
 */
#include "engine/core/Clock.h"

#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace engine {
namespace {

// RealSeconds gets a tolerance because 216,000 additions of 1/60 leave some error in a double. The
// tick count must still match exactly, so the fraction of a tick left by each step has to be
// carried, not dropped.
TEST(ManualClock, RealTimeCarriesTheWallClockWithoutDrift) {
    ManualClock clock;
    EXPECT_EQ(clock.LocalTicks(), ManualClock::DefaultStartTicks);
    EXPECT_EQ(clock.RealSeconds(), 0);
    // An hour of 60 Hz frames: rounding each 1/60 s step to ticks would drift by 1200 ticks.
    for (int frame = 0; frame < 60 * 60 * 60; ++frame)
        clock.AdvanceReal(1.0 / 60);
    EXPECT_NEAR(clock.RealSeconds(), 3600, 1e-6);
    EXPECT_EQ(clock.LocalTicks(), ManualClock::DefaultStartTicks + 3600 * TicksPerSecond);

    clock.AdvanceReal(-5); // real time never runs backwards
    EXPECT_NEAR(clock.RealSeconds(), 3600, 1e-6);
}

TEST(ManualClock, WallClockMovesAloneAndThenRunsOn) {
    ManualClock clock(1'000 * TicksPerSecond);
    clock.AdvanceReal(2);
    clock.ShiftSeconds(-3600);
    // 1000 + 2 - 3600 gives -2598 s, so the wall clock may go below tick zero.
    EXPECT_EQ(clock.LocalTicks(), (1'000 + 2 - 3600) * TicksPerSecond);
    EXPECT_EQ(clock.RealSeconds(), 2);
    clock.AdvanceReal(0.5);
    EXPECT_EQ(clock.LocalTicks(), (1'000 + 2 - 3600) * TicksPerSecond + TicksPerSecond / 2);

    // Setting the wall clock replaces what the earlier steps and the shift had built up, but real
    // time keeps its sum: 2 + 0.5 + 1.25 = 3.75. These steps are exact in binary, hence the plain
    // equality on doubles.
    clock.SetTicks(UnixEpochTicks);
    EXPECT_EQ(clock.LocalTicks(), UnixEpochTicks);
    clock.AdvanceReal(1.25);
    EXPECT_EQ(clock.LocalTicks(), UnixEpochTicks + 12'500'000);
    EXPECT_EQ(clock.RealSeconds(), 3.75);
}

TEST(ShiftedClock, OffsetsTheInnerWallClockOnly) {
    ManualClock inner;
    ShiftedClock shifted(inner);
    EXPECT_EQ(shifted.LocalTicks(), inner.LocalTicks());
    shifted.ShiftSeconds(90);
    inner.AdvanceReal(10);
    EXPECT_EQ(shifted.LocalTicks(), inner.LocalTicks() + 90 * TicksPerSecond);
    EXPECT_EQ(shifted.RealSeconds(), inner.RealSeconds());

    // The set is kept as a distance from the inner clock at that moment and replaces the 90 s
    // shift. When the inner clock advances by 1 s, the shifted one therefore reads 6 s.
    shifted.SetTicks(5 * TicksPerSecond);
    EXPECT_EQ(shifted.LocalTicks(), 5 * TicksPerSecond);
    inner.AdvanceReal(1);
    EXPECT_EQ(shifted.LocalTicks(), 6 * TicksPerSecond);
    EXPECT_EQ(shifted.OffsetTicks(), 6 * TicksPerSecond - inner.LocalTicks());
}

// Runs the body with the process time zone set to a POSIX rule, then puts the old one back.
class ScopedTimeZone {
  public:
    // The old value is copied into a string before setenv, which may invalidate the pointer getenv
    // returned. tzset makes the C library take up the new rule.
    explicit ScopedTimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ"))
            m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    // Empty when TZ was not set at all, so the destructor removes the variable instead of leaving
    // it set to an empty text.
    std::optional<std::string> m_old;
};

int64_t UtcTicksNow() {
    using namespace std::chrono;
    // One microsecond is 10 ticks.
    return UnixEpochTicks + duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() * 10;
}

TEST(SystemClock, LocalTicksAreUtcPlusTheZoneOffset) {
    const struct {
        // POSIX rules count the offset west of Greenwich, so the sign is reversed: "-5:30" is a
        // zone 19,800 s ahead of UTC.
        const char* zone;
        int64_t offsetSeconds;
    } cases[] = {{"<+0530>-5:30", 5 * 3600 + 1800}, {"<-03>3", -3 * 3600}, {"UTC0", 0}};
    SystemClock clock;
    for (const auto& c : cases) {
        ScopedTimeZone zone(c.zone);
        const int64_t before = UtcTicksNow() - 10; // microsecond reads truncate
        // The local reading lies between two UTC readings, so the check holds however long the
        // calls take.
        const int64_t local = clock.LocalTicks();
        const int64_t after = UtcTicksNow() + 10;
        const int64_t offset = c.offsetSeconds * TicksPerSecond;
        EXPECT_GE(local, before + offset) << c.zone;
        EXPECT_LE(local, after + offset) << c.zone;
    }
    const double first = clock.RealSeconds();
    EXPECT_GE(first, 0);
    EXPECT_GE(clock.RealSeconds(), first);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Extreme shifts and stamps stop at the ends of the tick range instead of wrapping around.
TEST(ClockSaturation, ShiftsSetsAndSpansNeverOverflow) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    {
        ManualClock clock;
        clock.ShiftSeconds(1e300);
        EXPECT_EQ(clock.LocalTicks(), kMax);
        clock.AdvanceReal(10);
        EXPECT_EQ(clock.LocalTicks(), kMax) << "real time runs on against the end of the range";
    }
    {
        // Back as far as a span reaches: the longest span is the whole negative half of the range.
        ManualClock clock;
        // The start is positive, so adding kMin to it below stays in range.
        const int64_t start = clock.LocalTicks();
        clock.ShiftSeconds(-1e300);
        EXPECT_EQ(clock.LocalTicks(), start + kMin);
    }
    {
        ManualClock clock;
        clock.SetTicks(kMax);
        clock.AdvanceReal(1);
        EXPECT_EQ(clock.LocalTicks(), kMax);
    }
    {
        ManualClock inner;
        ShiftedClock shifted(inner);
        shifted.ShiftSeconds(-1e300);
        // The first shift already puts the offset at kMin; a second one must leave it there.
        shifted.ShiftSeconds(-1e300);
        EXPECT_EQ(shifted.OffsetTicks(), kMin);
        EXPECT_EQ(shifted.LocalTicks(), inner.LocalTicks() + kMin);
    }
    struct Span {
        int64_t a;
        int64_t b;
        int64_t sum;
        int64_t difference;
    };
    // Each pair lists the clamped sum and difference. kMin and kMax add up to an exact -1, but
    // their difference does not fit and stops at kMin or, the other way round, at kMax.
    for (const Span& s : {Span{kMax, 1, kMax, kMax - 1}, Span{kMin, -1, kMin, kMin + 1},
                          Span{kMin, kMax, -1, kMin}, Span{kMax, kMin, -1, kMax}, Span{5, 7, 12, -2}}) {
        EXPECT_EQ((engine::TimeSpan(s.a) + engine::TimeSpan(s.b)).Ticks(), s.sum) << s.a << " + " << s.b;
        EXPECT_EQ((engine::TimeSpan(s.a) - engine::TimeSpan(s.b)).Ticks(), s.difference)
            << s.a << " - " << s.b;
    }
    // The negative of kMin is one more than int64 can hold.
    EXPECT_EQ((-engine::TimeSpan(kMin)).Ticks(), kMax);
    EXPECT_EQ(engine::DateTime::AddDays(kMax - 5, 1), kMax);
}

} // namespace
} // namespace engine
