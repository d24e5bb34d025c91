/*
 * Routes time reads through one bound state, falling back to a default state and a system clock so
 * they work with no runtime bound.
 */
#include "engine/core/Time.h"

#include "engine/core/Clock.h"

namespace engine {

namespace {
Time::State g_defaultState;
SystemClock g_systemClock;
} // namespace

Time::State* Time::s_state = &g_defaultState;

void Time::Bind(State* state) {
    s_state = state ? state : &g_defaultState;
}

double Time::RealtimeSinceStartup() {
    return (s_state->clock ? s_state->clock : &g_systemClock)->RealSeconds();
}

int64_t Time::LocalTicks() {
    return (s_state->clock ? s_state->clock : &g_systemClock)->LocalTicks();
}

} // namespace engine
