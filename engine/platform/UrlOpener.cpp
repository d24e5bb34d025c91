/*
 * Records each requested link, dropping the oldest at the limit, then passes it to the handler.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr size_t kKeptLinks = 100; // a window run never reads them back
}

void UrlOpener::Open(const std::string& url) {
    if (s_opened.size() >= kKeptLinks)
        s_opened.erase(s_opened.begin());
    // Recorded before the handler runs, so a link that fails to open is kept too.
    s_opened.push_back(url);
    if (!s_handler) {
        Log::InfoText("Open URL (not opened in this run): " + url);
        return;
    }
    if (!s_handler(url))
        Log::WarnText("Could not open " + url);
}

std::vector<std::string> UrlOpener::TakeOpened() {
    std::vector<std::string> opened;
    opened.swap(s_opened);
    return opened;
}

} // namespace engine
