/*
 * Checks .NET-style composite formatting with numbered placeholders, widths and number formats.
 * TryNetFormat returns nothing when a placeholder is bad, while NetFormat still fills the good
 * ones and leaves the bad ones as text. The tables run both functions on each case, and the last
 * test covers the variadic wrapper and the clock texts.
 */
#include "engine/core/NetFormat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace engine {
namespace {

// Shared by both tables; the expected text is what NetFormat returns, even where TryNetFormat
// gives nothing.
struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

TEST(NetFormat, CompositeFormats) {
    // D pads the digits and puts the sign in front, so -5 with D2 is "-05". Doubled braces stand
    // for one, which makes "{{{0}}}" a literal brace, the value and another brace.
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so F must not send integers
    // through one. A value that rounds to zero loses its minus.
    const FormatCase cases[] = {
        {"Level {0}", {5}, "Level 5"},
        {"{1} {0} {1}", {"a", 2}, "2 a 2"},
        {"{0:D2}", {5}, "05"},
        {"{0:D2}", {-5}, "-05"},
        {"{0:d3}", {-12}, "-012"},
        {"{0:D2}", {123}, "123"},
        {"{0:D2}", {0}, "00"},
        {"Json/level/levels/easy/Level{0:D4}", {7}, "Json/level/levels/easy/Level0007"},
        {"{0:D}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
        {"{{0}} is {0}", {3}, "{0} is 3"},
        {"}}{{", {}, "}{"},
        {"{{{0}}}", {1}, "{1}"},
        {"[{0,4}|{0,-4}]", {7}, "[   7|7   ]"},
        {"{0:F2}", {3.14159}, "3.14"},
        {"{0:F}", {2}, "2.00"},
        {"{0:F1}", {int64_t{9'007'199'254'740'993}}, "9007199254740993.0"},
        {"{0:F0}", {2.5}, "3"}, // halves away from zero, unlike fmt's default
        {"{0:F0}", {-2.5}, "-3"},
        {"{0:F2}", {0.125}, "0.13"},
        {"{0:F2}", {999.996}, "1000.00"},
        {"{0:F2}", {-0.001}, "0.00"},
        {"{0:N0}", {1234}, "1,234"},
        {"{0:N0}", {-1234567}, "-1,234,567"},
        {"{0:N0}", {999}, "999"},
        {"{0:N0}", {9.5}, "10"},
        {"{0:N}", {1234567.891}, "1,234,567.89"},
        {"{0}", {1.5}, "1.5"},
        {"{0}", {2.0}, "2"},
        {"{0}", {0.1f}, "0.1"},
        {"{0:D2}", {"text"}, "text"}, // a format on a text is ignored
        {"{0}", {true}, "True"},
    };
    for (const FormatCase& c : cases) {
        const std::optional<std::string> text = TryNetFormat(c.format, c.args);
        ASSERT_TRUE(text.has_value()) << c.format;
        EXPECT_EQ(*text, c.expected) << c.format;
        EXPECT_EQ(NetFormat(c.format, c.args), c.expected) << c.format;
    }
}

TEST(NetFormat, BadPlaceholdersStayAsWritten) {
    // One bad placeholder does not stop the others: "{0:D2x} {0}" keeps the first and fills the
    // second. A lone closing brace also counts as an error, though the text around it is still
    // formatted.
    const FormatCase cases[] = {
        {"{0} and {2}", {1, 2}, "1 and {2}"},
        {"{0}", {}, "{0}"},
        {"{}", {1}, "{}"},
        {"{x}", {1}, "{x}"},
        {"{-1}", {1}, "{-1}"},
        {"{0:D2}", {1.5}, "{0:D2}"}, // D is for integers only
        {"{0:Q}", {1}, "{0:Q}"},
        {"{0:0.00}", {1}, "{0:0.00}"},
        {"{0,x}", {1}, "{0,x}"},
        {"{0:D2x} {0}", {4}, "{0:D2x} 4"},
        {"open {0", {1}, "open {0"},
        {"lone } brace {0}", {1}, "lone } brace 1"},
        {"{0:{1}}", {"a", "b"}, "{0:{1}}"},
        {"{99999999999999999999}", {1}, "{99999999999999999999}"},
    };
    for (const FormatCase& c : cases) {
        EXPECT_EQ(TryNetFormat(c.format, c.args), std::nullopt) << c.format;
        EXPECT_EQ(NetFormat(c.format, c.args), c.expected) << c.format;
    }
}

TEST(NetFormat, VariadicAndTimeHelpers) {
    EXPECT_EQ(Format("{0}/{1} {2}", 3, int64_t{4}, std::string("x")), "3/4 x");
    EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 49, 5, 0), ClockText(49, 5, 0));

    // Each part is padded and signed separately, and the first may grow beyond two digits, as
    // minutes are not turned into hours.
    const struct {
        int minutes, seconds;
        const char* text;
    } twoPart[] = {{0, 0, "00:00"}, {4, 9, "04:09"}, {125, 59, "125:59"}, {-1, -5, "-01:-05"}};
    for (const auto& c : twoPart)
        EXPECT_EQ(ClockText(c.minutes, c.seconds), c.text);
    EXPECT_EQ(ClockText(49, 5, 0), "49:05:00");
    EXPECT_EQ(TwoDigits(-7), "-07");
    EXPECT_EQ(TwoDigits(100), "100");
}

} // namespace
} // namespace engine
