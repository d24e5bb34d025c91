#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// An HTTPS server on 127.0.0.1 with a self-signed certificate made when it starts (its own
// authority, written to CaFile()). It answers every GET with one body, or in Silent mode takes
// connections and never says a word.
class LocalHttpsServer {
  public:
    enum class Mode { Answer, Silent };

    LocalHttpsServer(const std::filesystem::path& folder, Mode mode,
                     std::string body = R"({"status":0,"msg":"ok"})");
    ~LocalHttpsServer();
    LocalHttpsServer(const LocalHttpsServer&) = delete;
    LocalHttpsServer& operator=(const LocalHttpsServer&) = delete;

    bool Running() const { return m_listen >= 0; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }
    const std::filesystem::path& CaFile() const { return m_caFile; }
    // The request targets (path and query) of the GETs received, in order.
    std::vector<std::string> Targets() const;
    // TLS handshakes that failed (a client that did not trust the certificate).
    int FailedHandshakes() const { return m_failed; }

  private:
    void Serve();
    void Answer(int client);

    Mode m_mode;
    std::string m_body;
    std::filesystem::path m_caFile;
    void* m_context = nullptr; // SSL_CTX
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_failed{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_targets;
    std::vector<int> m_held; // silent connections, closed at the end
    std::thread m_thread;
};

} // namespace testing_support
