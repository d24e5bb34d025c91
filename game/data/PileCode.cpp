/*
 * Converts between a seed and its pile code by treating the code as a six-digit number in base 22,
 * most significant digit first, with kAlphabet as the digits.
 */
#include "game/data/PileCode.h"

#include <cctype>

namespace game {

std::string PileCode::Encode(uint32_t seed) {
    const auto base = static_cast<uint32_t>(kAlphabet.size());
    seed %= Space();
    std::string code(kLength, ' ');
    // Fills from the right, leaving '3', the zero digit, in front: seed 25 is 1 * 22 + 3, so
    // "333347".
    for (int i = kLength - 1; i >= 0; --i) {
        code[static_cast<size_t>(i)] = kAlphabet[seed % base];
        seed /= base;
    }
    return code;
}

std::optional<uint32_t> PileCode::Decode(std::string_view code, std::string* why) {
    auto fail = [why](std::string text) -> std::optional<uint32_t> {
        if (why)
            *why = std::move(text);
        return std::nullopt;
    };
    if (code.size() != static_cast<size_t>(kLength))
        return fail("a pile code has " + std::to_string(kLength) + " characters, this one has " +
                    std::to_string(code.size()));
    uint32_t seed = 0;
    for (const char c : code) {
        const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const size_t digit = kAlphabet.find(upper);
        if (digit == std::string_view::npos)
            return fail(std::string("'") + c + "' is not in pile codes (they use " + std::string(kAlphabet) +
                        ")");
        // Cannot overflow: the length check above caps the value at 22^6 - 1, or 113379903.
        seed = seed * static_cast<uint32_t>(kAlphabet.size()) + static_cast<uint32_t>(digit);
    }
    return seed;
}

} // namespace game
