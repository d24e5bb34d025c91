#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// A pile's seed written as six characters a player can read out and type back: digits and capitals
// with every look-alike pair left out (0/O/Q, 1/I/L, 2/Z, 5/S, 8/B, U/V). Every code of six such
// characters is a seed below Space(), so any complete code is a valid one.
class PileCode {
  public:
    static constexpr std::string_view kAlphabet = "34679ACDEFGHJKMNPRTWXY";
    static constexpr int kLength = 6;

    // How many seeds codes can name: kAlphabet's size to the power kLength.
    static constexpr uint32_t Space() {
        uint32_t space = 1;
        for (int i = 0; i < kLength; ++i)
            space *= static_cast<uint32_t>(kAlphabet.size());
        return space;
    }

    // The code of seed % Space().
    static std::string Encode(uint32_t seed);
    // The seed of a code (small letters read as capitals); none when it is not six characters of
    // the alphabet, and then why says what is wrong, in words a player understands.
    static std::optional<uint32_t> Decode(std::string_view code, std::string* why = nullptr);
};

} // namespace game
