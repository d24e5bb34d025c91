/*
 * Runs HTTPS GETs with libcurl, one worker thread per request, and hands each answer to the
 * dispatcher's queue. Get starts the thread and Fetch does the blocking transfer on it, with
 * WriteBody and Progress called back from inside curl_easy_perform. The destructor sets
 * m_stopping, which Progress reads to abort and the worker reads before queueing its answer.
 * m_mutex guards the worker list, which Get prunes before adding to it.
 */
#include "engine/platform/CurlHttpClient.h"

#include "engine/core/Dispatcher.h"
#include "engine/core/Runtime.h"

#include <curl/curl.h>

#include <memory>

namespace engine {

namespace {

constexpr std::size_t kMaxBody = 1 << 20;

struct Transfer {
    std::string body;
    const std::atomic<bool>* stopping = nullptr;
};

// Any return other than the byte count makes libcurl fail the transfer. A body of exactly
// 1,048,576 bytes still passes; one byte more is refused, and what was gathered before stays in
// the result.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (transfer->body.size() + bytes > kMaxBody)
        return 0; // an answer this large is not ours; fail the transfer
    transfer->body.append(data, bytes);
    return bytes;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* transfer = static_cast<const Transfer*>(user);
    return transfer->stopping->load() ? 1 : 0; // non-zero aborts the transfer
}

void InitOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

CurlHttpClient::CurlHttpClient() {
    InitOnce();
}

CurlHttpClient::~CurlHttpClient() {
    // Set before the joins, so that running transfers abort at their next progress call instead of
    // holding up the destructor until they end or time out.
    m_stopping = true;
    std::vector<Worker> workers;
    {
        std::lock_guard lock(m_mutex);
        workers.swap(m_workers);
    }
    for (Worker& worker : workers)
        worker.thread.join();
}

HttpResult CurlHttpClient::Fetch(const std::string& url, const HttpOptions& options) const {
    HttpResult result;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) {
        result.error = "could not start a transfer";
        return result;
    }
    Transfer transfer;
    transfer.stopping = &m_stopping;
    char errorText[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "https");
    // Redirects are not followed: a 302 comes back as ok, with status 302 and its own body.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, options.caFile.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L); // worker threads: no SIGALRM for time-outs
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode code = curl_easy_perform(handle);
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &result.status);
    result.ok = code == CURLE_OK;
    if (!result.ok)
        result.error = errorText[0] ? errorText : curl_easy_strerror(code);
    result.body = std::move(transfer.body);
    return result;
}

void CurlHttpClient::Get(const std::string& url, const HttpOptions& options, Done done) {
    Dispatcher* queue = &Runtime::Current().GetDispatcher();
    // Shared with the thread, since Worker entries move when the vector grows or shrinks while the
    // flag has to stay where the thread writes it.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(m_mutex);
    JoinFinished();
    std::thread thread([this, url, options, done = std::move(done), queue, finished]() mutable {
        HttpResult result = Fetch(url, options);
        if (!m_stopping)
            queue->Enqueue([done = std::move(done), result = std::move(result)] { done(result); }, 0, {},
                           false);
        *finished = true;
    });
    m_workers.push_back({std::move(thread), std::move(finished)});
}

void CurlHttpClient::JoinFinished() {
    // The flag is the thread's last write, so this join waits only for the thread to exit, not for
    // a transfer.
    std::erase_if(m_workers, [](Worker& worker) {
        if (!*worker.finished)
            return false;
        worker.thread.join();
        return true;
    });
}

} // namespace engine
