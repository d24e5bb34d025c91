#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One argument of a .NET-style composite format: an integer, a floating-point number or a text.
// A float keeps its own type so that 0.1f prints "0.1", not the digits of the nearest double.
class FormatArg {
  public:
    using Value = std::variant<int64_t, double, float, std::string>;

    template <std::integral T> FormatArg(T value) : m_value(static_cast<int64_t>(value)) {}
    FormatArg(double value) : m_value(value) {}
    FormatArg(float value) : m_value(value) {}
    FormatArg(bool value) : m_value(std::string(value ? "True" : "False")) {}
    FormatArg(std::string value) : m_value(std::move(value)) {}
    FormatArg(std::string_view value) : m_value(std::string(value)) {}
    FormatArg(const char* value) : m_value(std::string(value)) {}

    const Value& Get() const { return m_value; }

  private:
    Value m_value;
};

// .NET composite formatting of texts known only at run time: "{0}", "{1,5}", "{0:D2}", "{0:F2}",
// "{0:N0}" (',' between thousands), "{{" and "}}". Numbers use the invariant culture. The
// numeric formats are D (integers only), F and N (two decimals unless given), with a precision
// up to 99; F and N round halves away from zero, and a value that rounds to zero has no sign.
// A format on a text is ignored, as in .NET. Floating-point values without a format print the
// shortest text that reads back as the same value.
// Returns nothing when a placeholder is malformed, names a missing argument or asks for an
// unsupported format: use it to check texts when they are loaded.
std::optional<std::string> TryNetFormat(std::string_view format, const std::vector<FormatArg>& args);
// As TryNetFormat, but never fails: a bad placeholder is left in the text as written.
std::string NetFormat(std::string_view format, const std::vector<FormatArg>& args);

template <class... Args> std::string Format(std::string_view format, const Args&... args) {
    return NetFormat(format, std::vector<FormatArg>{FormatArg(args)...});
}

// value formatted "D2": "05", "-05", "123".
std::string TwoDigits(int value);
// "{0:D2}:{1:D2}", the countdown as minutes and seconds.
std::string ClockText(int minutes, int seconds);
// "{0:D2}:{1:D2}:{2:D2}", the countdown as hours, minutes and seconds.
std::string ClockText(int hours, int minutes, int seconds);

} // namespace engine
