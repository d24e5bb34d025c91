#pragma once

namespace engine {

// Holds a frame loop to at most a given rate when nothing else does (a display without vsync,
// a virtual X server): without it a still screen would keep every core busy drawing it again.
class FrameLimiter {
  public:
    // fps 0 or less: no limit.
    explicit FrameLimiter(double fps);

    double Fps() const { return m_period > 0 ? 1.0 / m_period : 0.0; }

    // Called once a frame, when the frame is done, with the time now in seconds (any origin):
    // how long to wait before the next frame starts. A frame that ran late starts the count afresh
    // instead of hurrying the following ones to catch up.
    double WaitSeconds(double now);

  private:
    double m_period;
    double m_next = 0;
    bool m_started = false;
};

} // namespace engine
