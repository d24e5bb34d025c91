#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// Opens a link in the system's browser, store or mail program. Without a handler (headless runs
// and tests) the link is only logged; either way it is kept for the drive protocol to read.
class UrlOpener {
  public:
    using Handler = std::function<bool(const std::string&)>;

    static void SetHandler(Handler handler) { s_handler = std::move(handler); }
    static void Open(const std::string& url);
    // Links opened since the last call, oldest first.
    static std::vector<std::string> TakeOpened();

  private:
    static inline Handler s_handler;
    static inline std::vector<std::string> s_opened;
};

} // namespace engine
