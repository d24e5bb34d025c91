#pragma once

#include <chrono>
#include <cstdint>

#include "engine/core/Saturate.h"

namespace engine {

// The stored time format: local wall-clock time as 100 ns ticks since 0001-01-01 00:00.
inline constexpr int64_t TicksPerSecond = 10'000'000;
inline constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

// Source of real time and of the wall clock; injected so headless runs and tests control both.
class IClock {
  public:
    virtual ~IClock() = default;
    // Seconds since start-up; never goes backwards.
    virtual double RealSeconds() const = 0;
    // Local wall-clock time in ticks.
    virtual int64_t LocalTicks() const = 0;
};

// The machine's clocks: steady time for real seconds, system time in the local zone for ticks.
class SystemClock final : public IClock {
  public:
    SystemClock();
    double RealSeconds() const override;
    int64_t LocalTicks() const override;

  private:
    std::chrono::steady_clock::time_point m_start;
};

// A clock that moves only when told to: headless runs and tests.
class ManualClock final : public IClock {
  public:
    // 2024-01-01 00:00, so that a fresh headless run is the same on every machine.
    static constexpr int64_t DefaultStartTicks = 638'396'640'000'000'000;

    explicit ManualClock(int64_t startTicks = DefaultStartTicks);

    double RealSeconds() const override { return m_realSeconds; }
    int64_t LocalTicks() const override;

    // Moves real time and the wall clock together; a negative step is ignored (real time is monotonic).
    void AdvanceReal(double seconds);
    // Moves only the wall clock.
    void SetTicks(int64_t ticks);
    void ShiftSeconds(double seconds);

  private:
    double m_realSeconds = 0;
    // The wall clock is counted from the last time it was set, so that many small real steps do not
    // pile up rounding errors.
    int64_t m_baseTicks;
    double m_realAtBase = 0;
};

// Another clock with its wall clock moved by an offset; real time passes through untouched.
class ShiftedClock final : public IClock {
  public:
    // The inner clock must outlive this one.
    explicit ShiftedClock(const IClock& inner) : m_inner(inner) {}

    double RealSeconds() const override { return m_inner.RealSeconds(); }
    int64_t LocalTicks() const override { return SaturatingAdd(m_inner.LocalTicks(), m_offsetTicks); }

    int64_t OffsetTicks() const { return m_offsetTicks; }
    void OffsetTicks(int64_t ticks) { m_offsetTicks = ticks; }
    // Makes the wall clock read `ticks` now; it runs on with the inner clock from there.
    void SetTicks(int64_t ticks);
    void ShiftSeconds(double seconds);

  private:
    const IClock& m_inner;
    int64_t m_offsetTicks = 0;
};

} // namespace engine
