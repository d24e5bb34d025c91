#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Saturate.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int64_t TicksPerMillisecond = TicksPerSecond / 1000;
inline constexpr int64_t TicksPerMinute = TicksPerSecond * 60;
inline constexpr int64_t TicksPerHour = TicksPerMinute * 60;
inline constexpr int64_t TicksPerDay = TicksPerHour * 24;

// A signed length of time in ticks, with the component and total accessors of .NET's TimeSpan.
// Components truncate toward zero and carry the sign of the span: -1.5 s has Seconds() -1 and
// Milliseconds() -500.
class TimeSpan {
  public:
    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(int64_t ticks) : m_ticks(ticks) {}

    // Rounded to the nearest tick; out-of-range values saturate and NaN gives zero.
    static TimeSpan FromSeconds(double seconds);
    static TimeSpan FromMinutes(double minutes);
    static TimeSpan FromHours(double hours);
    static TimeSpan FromDays(double days);

    constexpr int64_t Ticks() const { return m_ticks; }
    constexpr int Days() const { return static_cast<int>(m_ticks / TicksPerDay); }
    constexpr int Hours() const { return static_cast<int>(m_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(m_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(m_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(m_ticks / TicksPerMillisecond % 1000); }

    double TotalDays() const { return static_cast<double>(m_ticks) / TicksPerDay; }
    double TotalHours() const { return static_cast<double>(m_ticks) / TicksPerHour; }
    double TotalMinutes() const { return static_cast<double>(m_ticks) / TicksPerMinute; }
    double TotalSeconds() const { return static_cast<double>(m_ticks) / TicksPerSecond; }
    double TotalMilliseconds() const { return static_cast<double>(m_ticks) / TicksPerMillisecond; }

    constexpr auto operator<=>(const TimeSpan&) const = default;

    // Saturating: the negation of the most negative span is the most positive one.
    TimeSpan operator-() const { return TimeSpan(SaturatingSub(0, m_ticks)); }
    TimeSpan operator+(TimeSpan other) const { return TimeSpan(SaturatingAdd(m_ticks, other.m_ticks)); }
    TimeSpan operator-(TimeSpan other) const { return TimeSpan(SaturatingSub(m_ticks, other.m_ticks)); }
    TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
    TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

  private:
    int64_t m_ticks = 0;
};

// Calendar fields of a tick count (proleptic Gregorian, no time zone: ticks are already local).
struct CivilTime {
    int year = 1;
    int month = 1; // 1 ... 12
    int day = 1;   // 1 ... 31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 1; // 0 = Sunday ... 6 = Saturday, as .NET's DayOfWeek

    bool operator==(const CivilTime&) const = default;
};

// Calendar helpers on tick counts, the form in which times are stored.
class DateTime {
  public:
    // Fields out of range roll over (month 13 is January of the next year, minute 60 the next hour).
    static int64_t TicksFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static CivilTime ToCivil(int64_t ticks);
    static int DayOfWeek(int64_t ticks);
    // Midnight at the start of the day that holds `ticks`.
    static int64_t Date(int64_t ticks);
    static int64_t AddDays(int64_t ticks, double days);
    // Whole decimal text with an optional leading '-'; anything else (blanks, '+', junk, overflow)
    // gives nothing.
    static std::optional<int64_t> ParseTicks(std::string_view text);
    static std::string FormatTicks(int64_t ticks);
};

} // namespace engine
