#pragma once

#include <cstdint>
#include <optional>

namespace game {

// The seed of each attempt at a level. Every attempt draws a seed (from the process-wide generator,
// so a seeded run stays repeatable) and reseeds the generator with it before the board is built:
// the pile, the items' turns, the shuffle and every later draw of the attempt follow from that one
// number, which the pause popup shows as a pile code. A seed chosen for the run (the command line)
// or for a practice run (a code the player typed) is used in place of the drawn one.
class PileSeed {
  public:
    // Starts an attempt: picks its seed, reseeds the generator and returns the seed.
    static uint32_t NextAttempt();
    // The current attempt's seed; none before the first attempt.
    static std::optional<uint32_t> Current();
    // Every attempt of this run uses seed (none: each draws its own).
    static void Force(std::optional<uint32_t> seed);
    static std::optional<uint32_t> Forced();
    // Forgets the current attempt (a scene without a level).
    static void Clear();
};

} // namespace game
