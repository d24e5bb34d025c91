/*
 * Implements three clocks: one reads the machine's time, one is moved by hand, and one adds an
 * offset to another clock's wall time. Arithmetic on the manual and shifted wall clocks saturates
 * at the int64 limits instead of wrapping.
 */
#include "engine/core/Clock.h"

#include "engine/core/DateTime.h"
#include "engine/core/Saturate.h"

#include <ctime>

namespace engine {

SystemClock::SystemClock() : m_start(std::chrono::steady_clock::now()) {}

double SystemClock::RealSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

int64_t SystemClock::LocalTicks() const {
    using TickDuration = std::chrono::duration<int64_t, std::ratio<1, TicksPerSecond>>;
    const auto now = std::chrono::system_clock::now();
    const int64_t utcTicks = std::chrono::duration_cast<TickDuration>(now.time_since_epoch()).count();
    // The offset is asked for this instant, so daylight saving changes are followed.
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // If the zone lookup fails the offset is 0 and the result is UTC.
    const long offsetSeconds = localtime_r(&seconds, &local) ? local.tm_gmtoff : 0;
    return UnixEpochTicks + utcTicks + static_cast<int64_t>(offsetSeconds) * TicksPerSecond;
}

ManualClock::ManualClock(int64_t startTicks) : m_baseTicks(startTicks) {}

int64_t ManualClock::LocalTicks() const {
    return SaturatingAdd(m_baseTicks, TimeSpan::FromSeconds(m_realSeconds - m_realAtBase).Ticks());
}

void ManualClock::AdvanceReal(double seconds) {
    if (seconds > 0)
        m_realSeconds += seconds;
}

void ManualClock::SetTicks(int64_t ticks) {
    m_baseTicks = ticks;
    // Only real time after this point counts on top of the new base: set at 5 s and read at 7 s,
    // the clock shows ticks plus 2 s.
    m_realAtBase = m_realSeconds;
}

void ManualClock::ShiftSeconds(double seconds) {
    SetTicks(SaturatingAdd(LocalTicks(), TimeSpan::FromSeconds(seconds).Ticks()));
}

void ShiftedClock::SetTicks(int64_t ticks) {
    // Stores the distance to the inner clock, not the time itself, so the reading keeps advancing.
    m_offsetTicks = SaturatingSub(ticks, m_inner.LocalTicks());
}

void ShiftedClock::ShiftSeconds(double seconds) {
    m_offsetTicks = SaturatingAdd(m_offsetTicks, TimeSpan::FromSeconds(seconds).Ticks());
}

} // namespace engine
