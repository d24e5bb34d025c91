#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Why a JSON text nests too deep to be read safely (copies, dumps and comparisons of the parsed
// value recurse once per level); nothing when it nests at most maxDepth arrays and objects.
// Looks only at brackets outside strings, so it costs one pass over the text.
std::optional<std::string> NestingProblem(std::string_view text, std::size_t maxDepth = 256);

} // namespace engine
