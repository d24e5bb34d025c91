/*
 * Turns a line of text into a checked JSON request, or into a sentence saying why it is none, and
 * turns an answer back into text. Parse stops at the first check that fails. A command without
 * registered alternatives passes as it is, so the caller has to reject unknown names.
 */
#include "app/DriveLine.h"

namespace app {

std::variant<DriveLine::Json, std::string> DriveLine::Parse(std::string_view line) const {
    // A NUL would end the request early for anything that reads it as a C string.
    if (const std::size_t nul = line.find('\0'); nul != std::string_view::npos)
        return "the line holds a NUL byte at offset " + std::to_string(nul) + "; nothing was done";
    // With exceptions off, a syntax error comes back as a discarded value.
    Json request = Json::parse(line, nullptr, false);
    if (request.is_discarded())
        return std::string("not a JSON line");
    if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string())
        return std::string("a request is a JSON object with a \"cmd\" text");
    const auto found = m_alternatives.find(request["cmd"].get<std::string>());
    if (found == m_alternatives.end())
        return request;
    for (const std::vector<std::string>& fields : found->second) {
        std::vector<std::string> named;
        for (const std::string& field : fields)
            if (request.contains(field))
                named.push_back('"' + field + '"');
        if (named.size() < 2)
            continue;
        // Three names "get", "all", "set" become: "get", "all" and "set".
        std::string list = named.front();
        for (std::size_t i = 1; i < named.size(); ++i)
            list += (i + 1 == named.size() ? " and " : ", ") + named[i];
        return "'" + found->first + "' takes only one of these fields, the request names " + list;
    }
    return request;
}

std::string DriveLine::Serialise(const Json& answer) {
    // Indent -1 writes no line breaks, and those inside texts are escaped, so one answer stays one
    // line.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace app
