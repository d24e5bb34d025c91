#pragma once

#include "app/DriveLine.h"
#include "app/GameHost.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// The headless game driven by JSON lines: one request per line in, one answer per line out.
// A bad line gets an error answer and the session goes on.
class DriveSession {
  public:
    using Json = nlohmann::ordered_json;
    using Handler = std::function<Json(const Json& request)>;

    explicit DriveSession(GameHost& host);

    // Reads requests until quit, kill or the end of input; returns the exit code.
    int Run(std::istream& in, std::ostream& out);
    // Answers one request line (exposed for tests). A line holding a NUL byte is refused whole.
    Json Answer(const std::string& line);
    // One answer as its line: always valid UTF-8 JSON, bytes that are not UTF-8 replaced by U+FFFD.
    static std::string Serialise(const Json& answer) { return DriveLine::Serialise(answer); }
    bool Finished() const { return m_finished; }

    // Later subsystems add their commands here.
    void AddCommand(const std::string& name, Handler handler) { m_handlers[name] = std::move(handler); }
    // Fields of which a request of the command may name only one; naming two is an error that
    // names them, never a silent choice.
    void AddAlternatives(const std::string& name, std::vector<std::string> fields) {
        m_line.AddAlternatives(name, std::move(fields));
    }

  private:
    Json Advance(const Json& request);
    Json Until(const Json& request);
    Json State(const Json& request);
    Json Settings(const Json& request);
    Json Clock(const Json& request);
    Json Buttons(const Json& request);
    Json Tap(const Json& request);
    Json App(const Json& request);

    GameHost& m_host;
    DriveLine m_line;
    std::map<std::string, Handler> m_handlers;
    bool m_finished = false;
    bool m_kill = false;
};

// Thrown by a handler to answer with an error.
struct DriveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace app
