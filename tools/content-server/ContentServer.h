// ContentServer: the content server itself — the API endpoints, and the catalogue's files (packages,
// thumbnails, banner images) under /files/ with Range support — over HTTPS with a certificate and key (plain
// HTTP only when asked, for debugging), served by a few event-loop threads, so slow or idle clients hold
// connections but no threads. It can slow down every answer and fail a share of them with 503, so the game's
// retries can be watched. Create, stop and destroy from one thread; the access log is called from the loop
// threads, one call at a time, each with the lines of the answers a loop gave in one wake.
//
//   auto started = ContentServer::Start(std::move(catalog), settings, options, [](std::string_view lines) {...});
//   if (!started) fail(started.ErrorText());
//   std::printf("listening on %s\n", (*started)->Origin().c_str());
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/BuildSettings.h"
#include "content-server/ContentCatalog.h"
#include "platform/Result.h"

namespace hp::contentserver {

struct ServerOptions {
    std::filesystem::path ContentDir;
    std::string Bind = "127.0.0.1";
    int Port = 0;                          // 0 picks a free port
    std::filesystem::path Certificate;     // empty: ContentDir/tls/server.pem
    std::filesystem::path Key;             // empty: ContentDir/tls/server.key
    bool InsecureHttp = false;             // plain HTTP, for debugging only
    std::chrono::milliseconds Latency{0};  // added before every answer
    double FailRate = 0;                   // share of requests answered 503, 0 to 1
    // How long a request's head may take to arrive, from the accept (or, on a kept-alive connection, from the
    // request's first byte) to its blank line.
    std::chrono::milliseconds HeaderTimeout{10000};
};

class ContentServer {
public:
    // Whole lines `ADDR "METHOD TARGET" STATUS BYTES`, each ending in a newline; null: no access log.
    using AccessLog = std::function<void(std::string_view lines)>;

    // Binds and starts serving; on failure says why. Ignores SIGPIPE process-wide, since a client that hangs
    // up during a TLS write would otherwise end the process.
    static Result<std::unique_ptr<ContentServer>> Start(ContentCatalog catalog, const app::BuildSettings& settings,
                                                        const ServerOptions& options, AccessLog accessLog);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int Port() const { return _port; }
    // "https://ADDR:PORT" (or http:// with InsecureHttp), ADDR being the bound address.
    std::string Origin() const;
    // Stops serving, closes every connection and waits for the loop threads; also done by the destructor.
    void Stop();

private:
    struct State;
    explicit ContentServer(std::unique_ptr<State> state);

    std::unique_ptr<State> _state;
    int _port = 0;
};

// The address part of an origin: IPv6 addresses in brackets.
std::string HostForUrl(const std::string& address, int port);

}  // namespace hp::contentserver
