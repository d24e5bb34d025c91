#pragma once

#include <functional>
#include <string>

namespace engine {

// Limits and trust for one HTTPS GET. Certificates are always verified; caFile replaces the
// system's trusted roots when set (a private or test authority).
struct HttpOptions {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    std::string caFile;
};

struct HttpResult {
    bool ok = false; // the transfer finished without a transport error (any HTTP status)
    long status = 0; // HTTP status, 0 when none came
    std::string body;
    std::string error; // why the transfer failed
};

// HTTPS GET off the main thread. The answer comes back through the main-thread queue, never
// in the frame that asked.
class HttpClient {
  public:
    using Done = std::function<void(const HttpResult&)>;
    virtual ~HttpClient() = default;
    virtual void Get(const std::string& url, const HttpOptions& options, Done done) = 0;
};

} // namespace engine
