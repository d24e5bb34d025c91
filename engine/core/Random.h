#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

namespace engine {

// The one process-wide generator (a Mersenne twister). Seeded from the device at start-up;
// `--seed` and tests seed it so that a run can be repeated. Main thread only.
class Random {
  public:
    static uint32_t Seed();
    static void Seed(uint32_t seed);

    // Uniform in a ... b with both ends possible (2^24 + 1 evenly spaced steps).
    static float Range(float a, float b);
    // Uniform in a ... b - 1; a when b <= a.
    static int Range(int a, int b);
    // Uniform in 0 ... 1, both ends possible.
    static float Value() { return Range(0.0f, 1.0f); }
};

// The first n elements (all when n is larger) in random order: every element gets a key from
// Random::Value(), in element order, and the elements are stably sorted by key.
template <class T> std::vector<T> RandomOrder(const std::vector<T>& items, size_t n) {
    std::vector<float> keys(items.size());
    for (float& key : keys)
        key = Random::Value();
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t l, size_t r) { return keys[l] < keys[r]; });
    order.resize(std::min(n, order.size()));
    std::vector<T> result;
    result.reserve(order.size());
    for (size_t index : order)
        result.push_back(items[index]);
    return result;
}

} // namespace engine
