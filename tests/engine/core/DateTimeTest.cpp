/*
 * Checks the two halves of the time arithmetic: TimeSpan as a signed length, and DateTime as the
 * mapping between ticks and calendar fields. Both count 100 ns ticks in an int64, with tick zero
 * at midnight on 1 January of year 1. Known dates fix the mapping at single points, a full
 * Gregorian cycle covers the days between, and the rest deals with rollover, limits and the text
 * form.
 */
#include "engine/core/DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace engine {
namespace {

// The five fields are the parts left after taking out the larger units, not totals.
struct SpanCase {
    TimeSpan span;
    int days, hours, minutes, seconds, milliseconds;
};

TEST(TimeSpan, ComponentsTruncateTowardZeroAndKeepTheSign) {
    // 90061.5 s is 86400 + 3600 + 60 + 1 + 0.5, which gives one of each unit and 500 ms; negated,
    // every part turns negative. Two days back plus one second is -172,799 s, or -1 day,
    // -23:59:59.
    const SpanCase cases[] = {
        {TimeSpan::FromSeconds(90061.5), 1, 1, 1, 1, 500},
        {TimeSpan::FromSeconds(-90061.5), -1, -1, -1, -1, -500},
        {TimeSpan::FromSeconds(-1.5), 0, 0, 0, -1, -500},
        {TimeSpan(-1), 0, 0, 0, 0, 0}, // one tick short of zero is still "0 ms", not "-1 ms"
        {TimeSpan::FromHours(49.75), 2, 1, 45, 0, 0},
        {TimeSpan::FromMinutes(-0.5), 0, 0, 0, -30, 0},
        {TimeSpan::FromDays(-2) + TimeSpan::FromSeconds(1), -1, -23, -59, -59, 0},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.span.Ticks());
        EXPECT_EQ(c.span.Days(), c.days);
        EXPECT_EQ(c.span.Hours(), c.hours);
        EXPECT_EQ(c.span.Minutes(), c.minutes);
        EXPECT_EQ(c.span.Seconds(), c.seconds);
        EXPECT_EQ(c.span.Milliseconds(), c.milliseconds);
    }
}

TEST(TimeSpan, TotalsConversionsAndArithmetic) {
    const TimeSpan span = TimeSpan::FromSeconds(-90061.5);
    EXPECT_DOUBLE_EQ(span.TotalSeconds(), -90061.5);
    EXPECT_DOUBLE_EQ(span.TotalMilliseconds(), -90061500.0);
    EXPECT_DOUBLE_EQ(span.TotalMinutes(), -90061.5 / 60);
    EXPECT_DOUBLE_EQ(span.TotalHours(), -90061.5 / 3600);
    EXPECT_DOUBLE_EQ(span.TotalDays(), -90061.5 / 86400);

    // Rounded to the nearest tick, not truncated: 5.7e-6 * 1e7 is 56.99999999999999.
    EXPECT_EQ(TimeSpan::FromSeconds(5.7e-6).Ticks(), 57);
    // 86,400 s times 10,000,000 ticks.
    EXPECT_EQ(TimeSpan::FromDays(1).Ticks(), 864'000'000'000);
    // Converting an out-of-range or NaN double to int64_t is undefined in C++, so these have to be
    // caught before the cast: the huge values stop at the ends and NaN becomes 0.
    EXPECT_EQ(TimeSpan::FromDays(1e300).Ticks(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(TimeSpan::FromDays(-1e300).Ticks(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(TimeSpan::FromSeconds(std::nan("")).Ticks(), 0);

    const TimeSpan hour = TimeSpan::FromHours(1);
    const TimeSpan minute = TimeSpan::FromMinutes(1);
    EXPECT_EQ((hour - minute).TotalMinutes(), 59);
    EXPECT_EQ((hour + minute).TotalMinutes(), 61);
    EXPECT_EQ(-minute, TimeSpan::FromMinutes(-1));
    EXPECT_LT(-hour, minute);
    EXPECT_GT(hour, minute);
    // A default span is zero, so the two steps below add up to 59 minutes.
    TimeSpan sum;
    sum += hour;
    sum -= minute;
    EXPECT_EQ(sum, hour - minute);
}

TEST(DateTime, KnownInstants) {
    EXPECT_EQ(DateTime::TicksFromCivil(1, 1, 1), 0);
    EXPECT_EQ(DateTime::TicksFromCivil(1970, 1, 1), UnixEpochTicks);
    EXPECT_EQ(DateTime::TicksFromCivil(2000, 1, 1), 630'822'816'000'000'000);
    // Ties the manual clock's starting point to a readable date.
    EXPECT_EQ(DateTime::TicksFromCivil(2024, 1, 1), ManualClock::DefaultStartTicks);
    EXPECT_EQ(DateTime::TicksFromCivil(9999, 12, 31, 23, 59, 59), 3'155'378'975'990'000'000);

    // Days of the week count from Sunday as 0 to Saturday as 6.
    struct Case {
        int year, month, day, hour, minute, second, dayOfWeek;
    };
    const Case cases[] = {
        {1, 1, 1, 0, 0, 0, 1},        // a Monday
        {1970, 1, 1, 0, 0, 0, 4},     // a Thursday
        {2000, 2, 29, 23, 59, 59, 2}, // leap day of a year divisible by 400
        {2024, 3, 10, 12, 30, 15, 0}, {9999, 12, 31, 23, 59, 59, 5},
    };
    for (const Case& c : cases) {
        const int64_t ticks = DateTime::TicksFromCivil(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // The extra 123 ms must show up in its own field and leave the others alone, even at
        // 23:59:59.
        const CivilTime civil = DateTime::ToCivil(ticks + 123 * TicksPerMillisecond);
        EXPECT_EQ(civil, (CivilTime{c.year, c.month, c.day, c.hour, c.minute, c.second, 123, c.dayOfWeek}))
            << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(DateTime::DayOfWeek(ticks), c.dayOfWeek);
        // Date cuts the time of day and returns the midnight that starts the day.
        EXPECT_EQ(DateTime::Date(ticks), DateTime::TicksFromCivil(c.year, c.month, c.day));
    }
}

TEST(DateTime, EveryDayOfFourCenturiesRoundTrips) {
    // One full 400-year Gregorian cycle: each day follows the previous one in the calendar and in
    // the week, and its fields give back its ticks.
    const int64_t start = DateTime::TicksFromCivil(1900, 1, 1, 6, 7, 8);
    // Starts from the day before the range, so the first day is compared with a real predecessor
    // too.
    CivilTime previous = DateTime::ToCivil(start - TicksPerDay);
    // 400 years of 365 days are 146,000, plus 97 leap days: every fourth year gives 100, less the
    // four century years, plus the one divisible by 400.
    for (int64_t day = 0; day < 146'097; ++day) {
        const int64_t ticks = start + day * TicksPerDay;
        const CivilTime civil = DateTime::ToCivil(ticks);
        // An ASSERT, so a broken rule stops at the first wrong day instead of reporting thousands.
        ASSERT_EQ(DateTime::TicksFromCivil(civil.year, civil.month, civil.day, civil.hour, civil.minute,
                                           civil.second),
                  ticks);
        ASSERT_EQ(civil.dayOfWeek, (previous.dayOfWeek + 1) % 7);
        const bool nextDay =
            civil.year == previous.year && civil.month == previous.month && civil.day == previous.day + 1;
        // Day 1 must follow either the previous month of the same year or, for January, the year
        // before.
        const bool nextMonth =
            civil.day == 1 && ((civil.year == previous.year && civil.month == previous.month + 1) ||
                               (civil.year == previous.year + 1 && civil.month == 1));
        ASSERT_TRUE(nextDay || nextMonth) << civil.year << "-" << civil.month << "-" << civil.day;
        previous = civil;
    }
    // The count of days from 1 January 1900 has to end exactly on the last day of 2299.
    EXPECT_EQ(previous.year, 2299);
    EXPECT_EQ(previous.month, 12);
    EXPECT_EQ(previous.day, 31);
}

TEST(DateTime, FieldsRollOverAndDaysAdd) {
    // Fields outside their range carry into the next larger one. Month 13 is January of the next
    // year, month 0 is the December before, day 0 is the last day of the previous month, and
    // minute 60 after 23:00 reaches the next midnight.
    EXPECT_EQ(DateTime::TicksFromCivil(2023, 13, 1), DateTime::TicksFromCivil(2024, 1, 1));
    EXPECT_EQ(DateTime::TicksFromCivil(2024, 0, 1), DateTime::TicksFromCivil(2023, 12, 1));
    EXPECT_EQ(DateTime::TicksFromCivil(2024, 3, 0), DateTime::TicksFromCivil(2024, 2, 29));
    EXPECT_EQ(DateTime::TicksFromCivil(2023, 2, 29), DateTime::TicksFromCivil(2023, 3, 1));
    EXPECT_EQ(DateTime::TicksFromCivil(2024, 1, 1, 23, 60, 0), DateTime::TicksFromCivil(2024, 1, 2));

    const int64_t noon = DateTime::TicksFromCivil(2024, 3, 10, 12, 0, 0);
    // Ten days back from 10 March lands on 29 February, since 2024 is a leap year. Half a day
    // forward from noon gives midnight.
    EXPECT_EQ(DateTime::AddDays(noon, -10), DateTime::TicksFromCivil(2024, 2, 29, 12, 0, 0));
    EXPECT_EQ(DateTime::AddDays(noon, 0.5), DateTime::TicksFromCivil(2024, 3, 11));
    // Before year 1 the day still starts at its midnight, not at the one after.
    EXPECT_EQ(DateTime::Date(-1), -TicksPerDay);
}

TEST(DateTime, ParseTicksTakesOnlyWholeDecimalText) {
    // The whole text must be an optional minus and digits. A value one past the maximum is
    // refused, not clamped, while the minimum must parse although its positive counterpart does
    // not fit in int64_t.
    const struct {
        const char* text;
        std::optional<int64_t> ticks;
    } cases[] = {
        {"0", 0},
        {"638396640000000000", 638'396'640'000'000'000},
        {"-5", -5},
        {"9223372036854775807", std::numeric_limits<int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"+1", std::nullopt},
        {"12a", std::nullopt},
        {"0x10", std::nullopt},
        {"1.0", std::nullopt},
        {"--1", std::nullopt},
        {"1e5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTime::ParseTicks(c.text), c.ticks) << '"' << c.text << '"';

    // Formatting and parsing must undo each other, the most negative value included.
    for (int64_t ticks :
         {std::numeric_limits<int64_t>::min(), int64_t{-1}, int64_t{0}, ManualClock::DefaultStartTicks})
        EXPECT_EQ(DateTime::ParseTicks(DateTime::FormatTicks(ticks)), ticks);
}

} // namespace
} // namespace engine
