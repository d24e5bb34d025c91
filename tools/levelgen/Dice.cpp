/*
 * Turns one 32-bit engine draw per call into a bounded number.
 */
#include "tools/levelgen/Dice.h"

namespace levelgen {

int Dice::Range(int lo, int hi) {
    const auto span = static_cast<std::uint64_t>(hi - lo + 1);
    // The high half of the product is 0 ... span - 1.
    return lo + static_cast<int>((static_cast<std::uint64_t>(m_engine()) * span) >> 32);
}

double Dice::Unit() {
    return m_engine() / 4294967296.0;
}

} // namespace levelgen
