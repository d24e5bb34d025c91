#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace levelgen {

// std::mt19937's output sequence is fixed by the standard; the distributions are not, so the
// ranges are our own and the levels come out the same on every machine.
class Dice {
  public:
    explicit Dice(std::uint32_t seed) : m_engine(seed) {}

    // Uniform in lo ... hi, both ends included.
    int Range(int lo, int hi);
    double Unit();
    bool Chance(double p) { return Unit() < p; }

    template <typename T> void Shuffle(std::vector<T>& values) {
        for (int i = static_cast<int>(values.size()) - 1; i > 0; --i) {
            std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(Range(0, i))]);
        }
    }

  private:
    std::mt19937 m_engine;
};

} // namespace levelgen
