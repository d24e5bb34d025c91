/*
 * Serves HTTPS on a loopback port for tests. The constructor makes a key and a self-signed
 * certificate, writes the certificate as PEM, binds a port and starts one thread. That thread
 * takes connections one at a time: it either runs the TLS exchange and sends the fixed body, or in
 * silent mode keeps the socket open without starting a handshake. The caller and the thread share
 * the target list under a mutex and the stop flag and failure count as atomics; the held sockets
 * belong to the thread until it is joined.
 */
#include "support/LocalHttpsServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace testing_support {

namespace {

// The certificate is passed as both issuer and subject because it signs itself. The "hash" key
// identifier is computed from its public key, so the key must be set before this runs.
// X509_add_ext stores a copy, which is why the extension is freed on success as well.
bool AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A self-signed authority for 127.0.0.1, written as PEM; the context serves with it.
SSL_CTX* MakeContext(const std::filesystem::path& caFile) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), &EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> cert(X509_new(), &X509_free);
    if (!key || !cert)
        return nullptr;
    // Version numbers count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(getpid()) * 1000 + 1);
    // Starting a minute in the past keeps the certificate valid for a clock that runs slightly
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    X509_set_issuer_name(cert.get(), name);
    // Clients match an IP address against the subject alternative name, so the common name alone
    // would not do.
    if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(cert.get(), NID_key_usage, "critical,keyCertSign,digitalSignature") ||
        !AddExtension(cert.get(), NID_subject_key_identifier, "hash") ||
        !AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1"))
        return nullptr;
    // The signature covers the fields and extensions above, so it has to come after them.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return nullptr;
    FILE* out = std::fopen(caFile.c_str(), "w");
    if (!out)
        return nullptr;
    PEM_write_X509(out, cert.get());
    std::fclose(out);

    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context)
        return nullptr;
    // The context takes its own references, so key and certificate may be released on return.
    if (SSL_CTX_use_certificate(context, cert.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context, key.get()) != 1) {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

} // namespace

// A failed step leaves m_listen at -1 and starts no thread, which Running() reports as false.
LocalHttpsServer::LocalHttpsServer(const std::filesystem::path& folder, Mode mode, std::string body)
    : m_mode(mode), m_body(std::move(body)), m_caFile(folder / "local-ca.pem") {
    m_context = MakeContext(m_caFile);
    if (!m_context)
        return;
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname reads back which one it was.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 16) != 0 ||
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listen >= 0)
            close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

LocalHttpsServer::~LocalHttpsServer() {
    // The thread must be joined before the sockets and the context it uses are released.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int held : m_held)
        close(held);
    if (m_listen >= 0)
        close(m_listen);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_context));
}

std::vector<std::string> LocalHttpsServer::Targets() const {
    std::lock_guard lock(m_mutex);
    return m_targets;
}

void LocalHttpsServer::Serve() {
    while (!m_stop) {
        pollfd waiting{m_listen, POLLIN, 0};
        // The 20 ms timeout lets the loop look at m_stop even when nobody connects.
        if (poll(&waiting, 1, 20) <= 0)
            continue;
        const int client = accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        if (m_mode == Mode::Silent) {
            m_held.push_back(client);
            continue;
        }
        Answer(client);
        close(client);
    }
}

void LocalHttpsServer::Answer(int client) {
    // Limits each blocking read, handshake included, to two seconds, so a quiet client cannot hold
    // the only serving thread for good.
    timeval limit{2, 0};
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* ssl = SSL_new(static_cast<SSL_CTX*>(m_context));
    SSL_set_fd(ssl, client);
    if (SSL_accept(ssl) != 1) {
        ++m_failed;
        SSL_free(ssl);
        return;
    }
    std::string request;
    char buffer[2048];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int n = SSL_read(ssl, buffer, sizeof buffer);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET <target> HTTP/1.1"
    const size_t first = request.find(' ');
    // For "GET /a?b=1 HTTP/1.1" the spaces are at 3 and 10, which gives the target "/a?b=1". It is
    // stored before the reply goes out, so a client that has its answer already finds it in
    // Targets().
    const size_t second = first == std::string::npos ? first : request.find(' ', first + 1);
    if (request.rfind("GET ", 0) == 0 && second != std::string::npos) {
        std::lock_guard lock(m_mutex);
        m_targets.push_back(request.substr(first + 1, second - first - 1));
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                               std::to_string(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body;
    SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
    SSL_shutdown(ssl);
    SSL_free(ssl);
}

} // namespace testing_support
