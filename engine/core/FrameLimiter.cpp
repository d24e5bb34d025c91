#include "engine/core/FrameLimiter.h"

namespace engine {

FrameLimiter::FrameLimiter(double fps) : m_period(fps > 0 ? 1.0 / fps : 0.0) {}

double FrameLimiter::WaitSeconds(double now) {
    if (m_period <= 0)
        return 0;
    if (!m_started) {
        m_started = true; // the first frame's start is unknown: count from its end
        m_next = now;
        return 0;
    }
    m_next += m_period;
    if (m_next < now)
        m_next = now;
    return m_next - now;
}

} // namespace engine
