#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace engine {

namespace {

struct Generator {
    uint32_t seed;
    std::mt19937 engine;

    Generator() : seed(std::random_device{}()), engine(seed) {}
};

Generator& State() {
    static Generator generator;
    return generator;
}

// Uniform in 0 ... n - 1 for 1 <= n <= 2^32. Written out rather than taken from
// std::uniform_int_distribution, whose algorithm differs between standard libraries: the same
// seed must give the same game wherever it is built. Rejection keeps it unbiased.
uint32_t UniformBelow(uint64_t n) {
    std::mt19937& engine = State().engine;
    const uint64_t range = uint64_t{std::mt19937::max()} + 1;
    const uint64_t limit = range - range % n;
    uint64_t draw = engine();
    while (draw >= limit)
        draw = engine();
    return static_cast<uint32_t>(draw % n);
}

constexpr uint32_t FloatSteps = 1u << 24;

} // namespace

uint32_t Random::Seed() {
    return State().seed;
}

void Random::Seed(uint32_t seed) {
    State().seed = seed;
    State().engine.seed(seed);
}

float Random::Range(float a, float b) {
    const uint32_t step = UniformBelow(uint64_t{FloatSteps} + 1);
    // std::lerp gives exactly b at t = 1, which a + (b - a) * t does not promise.
    return std::lerp(a, b, static_cast<float>(step) / static_cast<float>(FloatSteps));
}

int Random::Range(int a, int b) {
    if (b <= a)
        return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    return static_cast<int>(static_cast<int64_t>(a) + UniformBelow(span));
}

} // namespace engine
