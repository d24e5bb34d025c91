/*
 * Scans a JSON text once, tracking bracket depth and whether it is inside a string.
 */
#include "engine/core/JsonText.h"

namespace engine {

std::optional<std::string> NestingProblem(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxDepth)
                return "nests arrays and objects deeper than " + std::to_string(maxDepth) + " levels";
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth check above keeps a stray closing bracket from wrapping the unsigned
            // counter.
            --depth;
        }
    }
    return std::nullopt;
}

} // namespace engine
