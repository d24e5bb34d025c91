#include "engine/core/NetFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace engine {

namespace {

constexpr int MaxPrecision = 99;
constexpr int MaxWidth = 1000;
constexpr size_t MaxIndex = 1'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads an unsigned decimal number at `pos`; false when there is none or it passes `limit`.
bool ReadNumber(std::string_view text, size_t& pos, size_t limit, size_t& value) {
    const size_t start = pos;
    value = 0;
    while (pos < text.size() && IsDigit(text[pos])) {
        value = value * 10 + static_cast<size_t>(text[pos] - '0');
        if (value > limit)
            return false;
        ++pos;
    }
    return pos > start;
}

void SkipSpaces(std::string_view text, size_t& pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
}

// Magnitude digits of an integer, padded with zeros to at least minDigits; the sign goes in front
// of the zeros ("-05"), unlike fmt's width.
std::string PaddedInteger(int64_t value, int minDigits) {
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (static_cast<int>(digits.size()) < minDigits)
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// Puts ',' between thousands of the leading run of digits (after an optional '-').
std::string GroupThousands(std::string text) {
    const size_t first = !text.empty() && text[0] == '-' ? 1 : 0;
    size_t end = first;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    for (size_t pos = end; pos > first + 3; pos -= 3)
        text.insert(pos - 3, 1, ',');
    return text;
}

template <class T> std::string DefaultFloat(T value) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value > 0 ? "Infinity" : "-Infinity";
    std::string text = fmt::format("{}", value);
    for (char& c : text)
        if (c == 'e')
            c = 'E';
    return text;
}

// Fixed-point text with `decimals` decimals, the last one rounded half away from zero on the exact
// binary value (fmt alone would round halves to even: 2.5 -> "2", where .NET gives "3").
std::string FixedAwayFromZero(double value, int decimals) {
    int exponent = 0;
    std::frexp(value, &exponent);
    // value = m * 2^(exponent - 53) with m < 2^53, so this many decimals hold it exactly.
    const int exactDecimals = std::max(decimals + 1, 53 - exponent);
    std::string text = fmt::format("{:.{}f}", std::fabs(value), exactDecimals);
    const size_t point = text.find('.');
    const bool roundUp = text[point + 1 + static_cast<size_t>(decimals)] >= '5';
    text.resize(decimals > 0 ? point + 1 + static_cast<size_t>(decimals) : point);
    bool carry = roundUp;
    for (size_t i = text.size(); carry && i-- > 0;) {
        if (text[i] == '.')
            continue;
        if (text[i] == '9') {
            text[i] = '0';
        } else {
            ++text[i];
            carry = false;
        }
    }
    if (carry)
        text.insert(0, 1, '1');
    const bool nonZero = text.find_first_of("123456789") != std::string::npos;
    return value < 0 && nonZero ? "-" + text : text;
}

std::optional<std::string> FormatNumber(const FormatArg::Value& value, std::string_view spec) {
    const int64_t* integer = std::get_if<int64_t>(&value);
    const float* single = std::get_if<float>(&value);
    const double number = integer ? 0.0 : single ? static_cast<double>(*single) : std::get<double>(value);
    if (spec.empty()) {
        if (integer)
            return std::to_string(*integer);
        return single ? DefaultFloat(*single) : DefaultFloat(number);
    }

    const char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(spec[0])));
    size_t pos = 1;
    size_t precisionValue = 0;
    const bool hasPrecision = ReadNumber(spec, pos, MaxPrecision, precisionValue);
    if (pos != spec.size())
        return std::nullopt; // custom patterns such as "0.00" are not supported
    const int precision = static_cast<int>(precisionValue);

    switch (kind) {
    case 'D':
        if (!integer)
            return std::nullopt;
        return PaddedInteger(*integer, precision);
    case 'F':
    case 'N': {
        const int decimals = hasPrecision ? precision : 2;
        std::string text;
        if (integer) {
            // Kept in integer arithmetic: a double would lose digits past 2^53.
            text = std::to_string(*integer);
            if (decimals > 0) {
                // Appended in two steps: "." + string(n, '0') trips a false -Wrestrict in GCC 12 at -O3.
                text += '.';
                text.append(static_cast<size_t>(decimals), '0');
            }
        } else if (!std::isfinite(number)) {
            return DefaultFloat(number);
        } else {
            text = FixedAwayFromZero(number, decimals);
        }
        return kind == 'N' ? GroupThousands(std::move(text)) : text;
    }
    default:
        return std::nullopt;
    }
}

// Formats one placeholder's inside (between the braces); nothing when it is bad.
std::optional<std::string> FormatPlaceholder(std::string_view inside, const std::vector<FormatArg>& args) {
    if (inside.find('{') != std::string_view::npos)
        return std::nullopt;
    size_t pos = 0;
    size_t index = 0;
    if (!ReadNumber(inside, pos, MaxIndex, index) || index >= args.size())
        return std::nullopt;
    SkipSpaces(inside, pos);

    int width = 0;
    if (pos < inside.size() && inside[pos] == ',') {
        ++pos;
        SkipSpaces(inside, pos);
        const bool left = pos < inside.size() && inside[pos] == '-';
        if (left)
            ++pos;
        size_t widthValue = 0;
        if (!ReadNumber(inside, pos, MaxWidth, widthValue))
            return std::nullopt;
        width = left ? -static_cast<int>(widthValue) : static_cast<int>(widthValue);
        SkipSpaces(inside, pos);
    }

    std::string_view spec;
    if (pos < inside.size()) {
        if (inside[pos] != ':')
            return std::nullopt;
        spec = inside.substr(pos + 1);
    }

    const FormatArg::Value& value = args[index].Get();
    std::optional<std::string> text;
    if (const auto* str = std::get_if<std::string>(&value))
        text = *str;
    else
        text = FormatNumber(value, spec);
    if (!text)
        return std::nullopt;

    const size_t padding = static_cast<size_t>(std::abs(width));
    if (text->size() < padding) {
        if (width > 0)
            text->insert(0, padding - text->size(), ' ');
        else
            text->append(padding - text->size(), ' ');
    }
    return text;
}

// Writes the formatted text into `out`, bad placeholders as written; false when there was one.
bool FormatInto(std::string_view format, const std::vector<FormatArg>& args, std::string& out) {
    bool ok = true;
    size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos];
        const bool doubled = pos + 1 < format.size() && format[pos + 1] == c;
        if (c == '{' && !doubled) {
            const size_t close = format.find('}', pos + 1);
            if (close == std::string_view::npos) {
                out.append(format.substr(pos));
                return false;
            }
            const std::string_view whole = format.substr(pos, close - pos + 1);
            if (const auto text = FormatPlaceholder(whole.substr(1, whole.size() - 2), args)) {
                out += *text;
            } else {
                out.append(whole);
                ok = false;
            }
            pos = close + 1;
        } else if (c == '{' || c == '}') {
            // "{{" and "}}" are escapes; a lone '}' is an error in .NET, kept as written here.
            out += c;
            if (doubled)
                pos += 2;
            else {
                ok = false;
                ++pos;
            }
        } else {
            out += c;
            ++pos;
        }
    }
    return ok;
}

} // namespace

std::optional<std::string> TryNetFormat(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    if (!FormatInto(format, args, out))
        return std::nullopt;
    return out;
}

std::string NetFormat(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    FormatInto(format, args, out);
    return out;
}

std::string TwoDigits(int value) {
    return PaddedInteger(value, 2);
}

std::string ClockText(int minutes, int seconds) {
    return TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

std::string ClockText(int hours, int minutes, int seconds) {
    return TwoDigits(hours) + ":" + TwoDigits(minutes) + ":" + TwoDigits(seconds);
}

} // namespace engine
