#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace app {

// The text layer of the drive protocol: a request line in, an answer line out. Knows no command;
// only what makes a line a request and an answer a line.
class DriveLine {
  public:
    using Json = nlohmann::ordered_json;

    // The request of one line, or why it is none: not JSON, a NUL byte inside, not an object with a
    // "cmd" text, or two fields of one alternative named at once.
    std::variant<Json, std::string> Parse(std::string_view line) const;

    // Fields of which a request of the command may name only one.
    void AddAlternatives(const std::string& cmd, std::vector<std::string> fields) {
        m_alternatives[cmd].push_back(std::move(fields));
    }

    // One answer as its line: always valid UTF-8 JSON; bytes that are not UTF-8 become U+FFFD.
    static std::string Serialise(const Json& answer);
    static Json Error(const std::string& message) { return Json{{"ok", false}, {"error", message}}; }

  private:
    std::map<std::string, std::vector<std::vector<std::string>>> m_alternatives;
};

} // namespace app
