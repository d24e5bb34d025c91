/*
 * Chooses and remembers the seed of each attempt. NextAttempt has to run before the attempt's
 * first random draw, or that draw would not follow from the seed.
 */
#include "game/data/PileSeed.h"

#include "engine/core/Random.h"
#include "game/data/PileCode.h"
#include "game/data/PracticeMode.h"

namespace game {

namespace {
std::optional<uint32_t> s_current;
std::optional<uint32_t> s_forced;
} // namespace

uint32_t PileSeed::NextAttempt() {
    uint32_t seed = 0;
    if (s_forced)
        seed = *s_forced;
    else if (PracticeMode::Active() && PracticeMode::ChosenPile())
        seed = *PracticeMode::ChosenPile();
    else
        seed = static_cast<uint32_t>(engine::Random::Range(0, static_cast<int>(PileCode::Space())));
    // A forced or chosen seed may exceed the code space; reducing it before reseeding keeps the
    // pile equal to the one its code names.
    seed %= PileCode::Space();
    engine::Random::Seed(seed);
    s_current = seed;
    return seed;
}

std::optional<uint32_t> PileSeed::Current() {
    return s_current;
}

void PileSeed::Force(std::optional<uint32_t> seed) {
    s_forced = seed;
}

std::optional<uint32_t> PileSeed::Forced() {
    return s_forced;
}

void PileSeed::Clear() {
    s_current.reset();
}

} // namespace game
