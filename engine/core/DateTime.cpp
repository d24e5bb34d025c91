/*
 * Converts between 100 ns ticks, time spans and calendar fields, with chrono doing the calendar
 * work. Ticks count from 0001-01-01 and chrono's days from 1970, so UnixEpochDays is added or
 * taken away at each crossing. Day boundaries are found by rounding down, which keeps negative
 * ticks in the right day.
 */
#include "engine/core/DateTime.h"

#include "engine/core/Saturate.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>

namespace engine {

namespace {

namespace chr = std::chrono;

// Days from 0001-01-01 to 1970-01-01, the epoch of chrono's sys_days.
constexpr int64_t UnixEpochDays = UnixEpochTicks / TicksPerDay;
// A remainder would be lost in the division above and shift each date conversion.
static_assert(UnixEpochTicks % TicksPerDay == 0);

// Rounds to the nearest tick, so 1.5 seconds give 15,000,000. NaN gives a default TimeSpan, and
// values out of range stop at the int64 limits.
TimeSpan FromScaled(double value, double ticksPerUnit) {
    const double ticks = std::round(value * ticksPerUnit);
    if (std::isnan(ticks))
        return TimeSpan();
    // 2^63 is exactly representable; anything at or past it would overflow the conversion.
    constexpr double limit = 9223372036854775808.0;
    if (ticks >= limit)
        return TimeSpan(std::numeric_limits<int64_t>::max());
    // Strict, unlike the upper test, because -2^63 itself fits in int64_t.
    if (ticks < -limit)
        return TimeSpan(std::numeric_limits<int64_t>::min());
    return TimeSpan(static_cast<int64_t>(ticks));
}

// Plain division rounds towards zero and would put tick -1 in day 0; here it lands in day -1.
int64_t FloorDiv(int64_t value, int64_t divisor) {
    int64_t quotient = value / divisor;
    if (value % divisor != 0 && (value < 0) != (divisor < 0))
        --quotient;
    return quotient;
}

chr::sys_days SysDaysOf(int64_t ticks) {
    return chr::sys_days(chr::days(FloorDiv(ticks, TicksPerDay) - UnixEpochDays));
}

} // namespace

TimeSpan TimeSpan::FromSeconds(double seconds) {
    return FromScaled(seconds, TicksPerSecond);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return FromScaled(minutes, TicksPerMinute);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return FromScaled(hours, TicksPerHour);
}
TimeSpan TimeSpan::FromDays(double days) {
    return FromScaled(days, TicksPerDay);
}

int64_t DateTime::TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    // year_month arithmetic normalises the month; adding days to sys_days normalises the day.
    const chr::year_month yearMonth = chr::year_month(chr::year(year), chr::January) + chr::months(month - 1);
    // Day 0 of March 2024 gives 29 February, and day 31 of April gives 1 May.
    const chr::sys_days days = chr::sys_days(yearMonth / 1) + chr::days(day - 1);
    const int64_t dayIndex = days.time_since_epoch().count() + UnixEpochDays;
    // Times past their usual range carry over too: hour 25 is 01:00 on the next day.
    return dayIndex * TicksPerDay + hour * TicksPerHour + minute * TicksPerMinute +
           static_cast<int64_t>(second) * TicksPerSecond;
}

CivilTime DateTime::ToCivil(int64_t ticks) {
    const chr::sys_days days = SysDaysOf(ticks);
    const chr::year_month_day ymd(days);
    // Date rounds down, so the time of day is not negative even before year 1, and the divisions
    // below need no sign handling.
    const int64_t inDay = ticks - Date(ticks);
    CivilTime civil;
    civil.year = static_cast<int>(ymd.year());
    civil.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    civil.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    civil.hour = static_cast<int>(inDay / TicksPerHour);
    civil.minute = static_cast<int>(inDay / TicksPerMinute % 60);
    civil.second = static_cast<int>(inDay / TicksPerSecond % 60);
    civil.millisecond = static_cast<int>(inDay / TicksPerMillisecond % 1000);
    // c_encoding counts from Sunday as 0 to Saturday as 6.
    civil.dayOfWeek = static_cast<int>(chr::weekday(days).c_encoding());
    return civil;
}

int DateTime::DayOfWeek(int64_t ticks) {
    return static_cast<int>(chr::weekday(SysDaysOf(ticks)).c_encoding());
}

int64_t DateTime::Date(int64_t ticks) {
    return FloorDiv(ticks, TicksPerDay) * TicksPerDay;
}

int64_t DateTime::AddDays(int64_t ticks, double days) {
    // Fractions count, so 0.5 moves the time by 12 hours.
    return SaturatingAdd(ticks, TimeSpan::FromDays(days).Ticks());
}

std::optional<int64_t> DateTime::ParseTicks(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    // The whole text has to be one number that fits: "12x", a leading space or plus sign, and an
    // overflowing value give nothing.
    if (error != std::errc() || ptr != end || text.empty())
        return std::nullopt;
    return value;
}

std::string DateTime::FormatTicks(int64_t ticks) {
    return std::to_string(ticks);
}

} // namespace engine
