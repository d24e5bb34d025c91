#pragma once

#include <cstdint>
#include <memory>

#include "tools/levelgen/GeneratorCatalogue.h"
#include "tools/levelgen/LevelPlan.h"

namespace levelgen {

inline constexpr std::uint32_t kDefaultSeed = 0x48487531u;
inline constexpr int kDefaultCount = 200;
// The curve is shaped over this many stages whatever --count says, so adding stages later
// leaves the existing ones unchanged.
inline constexpr int kCurveStages = 200;
// The board grid tops out at 9 x 8 slots per layer with a quarter of the slots left empty;
// 200 objects fill four layers, which is as tall a pile as the box shows well.
inline constexpr int kMaxItems = 200;
// The goal row shows at most four cards and the stand-by card at once.
inline constexpr int kMaxGroups = 3;
inline constexpr int kMaxPerCard = 12;

// Plans every stage from the catalogue and a seed; the same inputs always give the same levels.
class Generator {
  public:
    Generator(const GeneratorCatalogue& catalogue, std::uint32_t seed, int count);
    ~Generator();

    LevelPlan Make(int stage) const;
    bool IsHard(int stage) const;

  private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace levelgen
