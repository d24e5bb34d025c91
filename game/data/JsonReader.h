#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace game {

// Records keep their members in declaration order, as the files and the checkpoint write them.
using Json = nlohmann::ordered_json;

// Reads one content file and collects every fault as "<source>: <field> <problem>", so that a
// bad file names itself and the place of each bad entry.
class JsonReader {
  public:
    // source names the file in every fault, e.g. "Level file Json/level/levels/easy/Level0007".
    explicit JsonReader(std::string source) : m_source(std::move(source)) {}

    const std::string& Source() const { return m_source; }
    const std::vector<std::string>& Faults() const { return m_faults; }
    bool Ok() const { return m_faults.empty(); }

    // Nothing, with a fault, when the text is not JSON.
    std::optional<Json> Parse(std::string_view text);

    // A fault of the whole file.
    void Fault(std::string_view problem);
    // A fault at a field path such as "goals[1][0].id".
    void Fault(std::string_view field, std::string_view problem);

    // True when value is an object or array; otherwise reports what it is.
    bool ExpectObject(const Json& value, const std::string& field);
    bool ExpectArray(const Json& value, const std::string& field);

    // A member of object, null when it is absent or JSON null; a required one is reported missing.
    const Json* Member(const Json& object, std::string_view key, const std::string& field, bool required);

    // Typed members. Absent or null: nothing (reported when required). Wrong type: nothing, reported.
    std::optional<std::string> String(const Json& object, std::string_view key, const std::string& field,
                                      bool required);
    std::optional<int> Int(const Json& object, std::string_view key, const std::string& field, bool required);
    std::optional<float> Float(const Json& object, std::string_view key, const std::string& field,
                               bool required);

    // "goals" + "id" -> "goals.id"; "" + "id" -> "id".
    static std::string Field(const std::string& parent, std::string_view key);
    // "goals" + 1 -> "goals[1]".
    static std::string Index(const std::string& parent, std::size_t index);

  private:
    std::string m_source;
    std::vector<std::string> m_faults;
};

// A float as JSON holding its shortest decimal text, so 0.1f writes "0.1" and reads back as 0.1f.
Json FloatJson(float value);

} // namespace game
