#pragma once

#include "engine/platform/HttpClient.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class Dispatcher;

// libcurl on one worker thread per request. Destroying the client aborts transfers in flight
// and waits for their threads; their answers are then dropped.
class CurlHttpClient final : public HttpClient {
  public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(const std::string& url, const HttpOptions& options, Done done) override;
    // Runs one transfer on the calling thread.
    HttpResult Fetch(const std::string& url, const HttpOptions& options) const;

  private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    // Joins the workers whose transfers are over; m_mutex held.
    void JoinFinished();

    std::atomic<bool> m_stopping{false};
    std::mutex m_mutex;
    std::vector<Worker> m_workers;
};

} // namespace engine
