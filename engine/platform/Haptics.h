#pragma once

#include <cstdint>

namespace engine {

// Light and medium taps of the phone's motor. A desktop has none, so this counts what would
// have been felt (tests and the drive protocol read the counts) and honours the global switch.
class Haptics {
  public:
    static void Init() { s_initialised = true; }
    static bool Initialised() { return s_initialised; }
    static bool Enabled() { return s_enabled; }
    static void Enabled(bool enabled) { s_enabled = enabled; }
    static void LightImpact() {
        if (s_enabled)
            ++s_light;
    }
    static void MediumImpact() {
        if (s_enabled)
            ++s_medium;
    }
    static uint64_t LightCount() { return s_light; }
    static uint64_t MediumCount() { return s_medium; }

  private:
    static inline bool s_initialised = false;
    static inline bool s_enabled = true;
    static inline uint64_t s_light = 0;
    static inline uint64_t s_medium = 0;
};

} // namespace engine
