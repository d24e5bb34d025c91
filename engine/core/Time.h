#pragma once

#include <cstdint>

namespace engine {

class IClock;

// Frame and game time of the running engine. The runtime owns the numbers; this reads them.
class Time {
  public:
    struct State {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        float fixedDeltaTime = 1.0f / 60.0f;
        float timeScale = 1;
        double gameTime = 0;
        double unscaledTime = 0;
        int64_t frameCount = 0;
        const IClock* clock = nullptr;
    };

    static float DeltaTime() { return s_state->deltaTime; }
    static float UnscaledDeltaTime() { return s_state->unscaledDeltaTime; }
    static float FixedDeltaTime() { return s_state->fixedDeltaTime; }
    static double GameTime() { return s_state->gameTime; }
    static double UnscaledTime() { return s_state->unscaledTime; }
    static int64_t FrameCount() { return s_state->frameCount; }
    static float TimeScale() { return s_state->timeScale; }
    static void TimeScale(float scale) { s_state->timeScale = scale; }
    // Real seconds since start-up, from the injected clock.
    static double RealtimeSinceStartup();
    // Local wall-clock time as 100 ns ticks since 0001-01-01.
    static int64_t LocalTicks();

    // The runtime points this at its own state; a null pointer restores a default one.
    static void Bind(State* state);
    static State& Current() { return *s_state; }

  private:
    static State* s_state;
};

} // namespace engine
