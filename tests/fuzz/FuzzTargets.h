#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace fuzz {

// One input through a reader of the game, with the invariants its output must keep checked
// (a broken one aborts, which the fuzzer reports). Each returns 0, as libFuzzer expects.
int LevelFile(const uint8_t* data, std::size_t size);
int ItemTemplate(const uint8_t* data, std::size_t size);
int Catalogue(const uint8_t* data, std::size_t size);
int LocaleFile(const uint8_t* data, std::size_t size);
int CheckPointText(const uint8_t* data, std::size_t size);
int DriveRequestLine(const uint8_t* data, std::size_t size);

using Target = int (*)(const uint8_t*, std::size_t);
// The target of a name as used by the folders under tests/fuzz ("level", "template", ...);
// null for an unknown name.
Target TargetNamed(std::string_view name);

} // namespace fuzz
