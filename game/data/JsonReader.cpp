/*
 * Parses JSON text and fetches typed members, turning each problem into a line in the fault list
 * instead of an exception. The typed getters go through Member, which treats absent and null
 * alike, and then check the type and range themselves. An empty result from an optional member can
 * mean absent or wrong; only the fault list tells which.
 */
#include "game/data/JsonReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "engine/core/JsonText.h"

namespace game {

std::optional<Json> JsonReader::Parse(std::string_view text) {
    // Checked before parsing, so a text nested too deeply is never built into a Json tree.
    if (const std::optional<std::string> tooDeep = engine::NestingProblem(text)) {
        Fault(*tooDeep);
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& error) {
        // Not only syntax: a number past the range of a double (1e400) is an out_of_range error.
        // Drop the library's "[json.exception.parse_error.101] " prefix; keep line and column.
        std::string_view what = error.what();
        // Cuts after the first "] " and only if the prefix is there, so a message in another form
        // passes through whole.
        if (const std::size_t close = what.find("] ");
            what.starts_with("[json.exception") && close != what.npos) {
            what.remove_prefix(close + 2);
        }
        Fault(fmt::format("is not valid JSON ({})", what));
        return std::nullopt;
    }
}

void JsonReader::Fault(std::string_view problem) {
    m_faults.push_back(fmt::format("{}: {}", m_source, problem));
}

void JsonReader::Fault(std::string_view field, std::string_view problem) {
    m_faults.push_back(fmt::format("{}: {} {}", m_source, field, problem));
}

bool JsonReader::ExpectObject(const Json& value, const std::string& field) {
    if (value.is_object()) {
        return true;
    }
    // An empty field means the root of the file, which has no path to name.
    if (field.empty()) {
        Fault(fmt::format("must hold a JSON object (holds {})", value.type_name()));
    } else {
        Fault(field, fmt::format("must be an object (is {})", value.type_name()));
    }
    return false;
}

bool JsonReader::ExpectArray(const Json& value, const std::string& field) {
    if (value.is_array()) {
        return true;
    }
    Fault(field, fmt::format("must be an array (is {})", value.type_name()));
    return false;
}

// The result points into object, so it is valid only while object lives and is not changed.
const Json* JsonReader::Member(const Json& object, std::string_view key, const std::string& field,
                               bool required) {
    // find gives end() for a value that is not an object, so such a value looks like one without
    // the member.
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required) {
            Fault(field, "is missing");
        }
        return nullptr;
    }
    return &*it;
}

std::optional<std::string> JsonReader::String(const Json& object, std::string_view key,
                                              const std::string& field, bool required) {
    const Json* value = Member(object, key, field, required);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        Fault(field, fmt::format("must be a string (is {})", value->type_name()));
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<int> JsonReader::Int(const Json& object, std::string_view key, const std::string& field,
                                   bool required) {
    const Json* value = Member(object, key, field, required);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_number_integer()) {
        // A number is shown by its value, so 1.5 reads "is 1.5"; anything else is shown by its
        // type. 2.0 is refused too, since the library stores it as a float.
        Fault(field, fmt::format("must be an integer (is {})",
                                 value->is_number() ? value->dump() : value->type_name()));
        return std::nullopt;
    }
    // The library keeps non-negative integers it parses as unsigned 64-bit. Read as signed, the
    // largest would turn negative and could pass the range check, so they are compared unsigned:
    // 2147483648 is already too large for an int.
    if (value->is_number_unsigned()) {
        const auto number = value->get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            Fault(field, fmt::format("{} is too large", number));
            return std::nullopt;
        }
        return static_cast<int>(number);
    }
    const auto number = value->get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        Fault(field, fmt::format("{} is out of range", number));
        return std::nullopt;
    }
    return static_cast<int>(number);
}

std::optional<float> JsonReader::Float(const Json& object, std::string_view key, const std::string& field,
                                       bool required) {
    const Json* value = Member(object, key, field, required);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_number()) {
        Fault(field, fmt::format("must be a number (is {})", value->type_name()));
        return std::nullopt;
    }
    const double number = value->get<double>();
    // Must come before the cast, as converting a double beyond the range of float is undefined. A
    // value that is merely more precise than a float gets rounded.
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
        Fault(field, fmt::format("{} is out of range", value->dump()));
        return std::nullopt;
    }
    return static_cast<float>(number);
}

std::string JsonReader::Field(const std::string& parent, std::string_view key) {
    return parent.empty() ? std::string(key) : fmt::format("{}.{}", parent, key);
}

std::string JsonReader::Index(const std::string& parent, std::size_t index) {
    return fmt::format("{}[{}]", parent, index);
}

// Widening 0.1f directly would write 0.10000000149011612. Going through the shortest text that
// identifies the float gives the double 0.1, which Float narrows back to the same 0.1f.
Json FloatJson(float value) {
    if (!std::isfinite(value)) {
        return Json(nullptr); // JSON has no NaN or infinity; reads back as absent
    }
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = value;
    // to_chars writes no terminating zero, so the text ends at written.ptr.
    std::from_chars(text, written.ptr, shortest);
    return Json(shortest);
}

} // namespace game
