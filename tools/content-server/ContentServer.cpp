#include "content-server/ContentServer.h"

#include <netdb.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "content-server/ContentRoutes.h"
#include "content-server/EventLoop.h"
#include "content-server/TlsContext.h"

namespace hp::contentserver {

namespace {

constexpr unsigned kMaxLoops = 4;
constexpr int kListenBacklog = 1024;
// Descriptors kept free of connections, for the files being sent and everything else the process opens.
constexpr rlim_t kReservedDescriptors = 128;
constexpr int kMostConnections = 10000;

int ConnectionLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMostConnections;
    // Each connection may hold a socket and a file.
    rlim_t usable = limit.rlim_cur > kReservedDescriptors ? (limit.rlim_cur - kReservedDescriptors) / 2 : 1;
    return static_cast<int>(std::min<rlim_t>(usable, kMostConnections));
}

// A listening socket on `address`:`port` (0: any free port); -1 when it cannot be had.
int Listen(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(address.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int listening = -1;
    for (addrinfo* candidate = found; candidate && listening < 0; candidate = candidate->ai_next) {
        int socket = ::socket(candidate->ai_family, candidate->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                              candidate->ai_protocol);
        if (socket < 0) continue;
        int one = 1;
        ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(socket, candidate->ai_addr, candidate->ai_addrlen) == 0 && ::listen(socket, kListenBacklog) == 0)
            listening = socket;
        else
            ::close(socket);
    }
    ::freeaddrinfo(found);
    return listening;
}

int BoundPort(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return -1;
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
    return ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port);
}

}  // namespace

struct ContentServer::State {
    ServerOptions options;
    std::string scheme;
    TlsContext tls;
    int listening = -1;
    std::atomic<int> open{0};
    std::unique_ptr<ContentRoutes> routes;
    std::unique_ptr<ConnectionServices> services;
    std::mutex logMutex;
    AccessLog accessLog;
    std::vector<std::unique_ptr<EventLoop>> loops;
    std::vector<std::thread> threads;

    ~State() {
        StopLoops();
        if (listening >= 0) ::close(listening);
    }

    void StopLoops() {
        for (auto& loop : loops) loop->Stop();
        for (auto& thread : threads) thread.join();
        threads.clear();
        loops.clear();
    }
};

ContentServer::ContentServer(std::unique_ptr<State> state) : _state(std::move(state)) {}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Stop() {
    if (_state) _state->StopLoops();
}

std::string ContentServer::Origin() const { return _state->scheme + "://" + HostForUrl(_state->options.Bind, _port); }

std::string HostForUrl(const std::string& address, int port) {
    std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    return host + ":" + std::to_string(port);
}

Result<std::unique_ptr<ContentServer>> ContentServer::Start(ContentCatalog catalog, const app::BuildSettings& settings,
                                                            const ServerOptions& options, AccessLog accessLog) {
    if (options.FailRate < 0 || options.FailRate > 1) return Error{"the fail rate must lie between 0 and 1"};
    // Writes to a connection the client has closed raise SIGPIPE, which would end the whole process; TLS
    // writes cannot pass MSG_NOSIGNAL.
    ::signal(SIGPIPE, SIG_IGN);
    auto state = std::make_unique<State>();
    state->options = options;
    state->accessLog = std::move(accessLog);
    state->scheme = options.InsecureHttp ? "http" : "https";

    if (!options.InsecureHttp) {
        auto certificate =
            options.Certificate.empty() ? options.ContentDir / "tls" / "server.pem" : options.Certificate;
        auto key = options.Key.empty() ? options.ContentDir / "tls" / "server.key" : options.Key;
        for (const auto& path : {certificate, key}) {
            if (::access(path.c_str(), R_OK) != 0)
                return Error{"cannot read " + path.string() +
                             " (make a local authority and certificate with `hueprint-content tls DIR/tls`, "
                             "choose others with --cert and --key, or debug with --insecure-http)"};
        }
        state->tls = MakeTlsContext(certificate, key);
        if (!state->tls)
            return Error{"cannot use the certificate " + certificate.string() + " with the key " + key.string()};
    }

    state->listening = Listen(options.Bind, options.Port);
    if (state->listening < 0)
        return Error{"cannot listen on " + (options.Port == 0 ? options.Bind : HostForUrl(options.Bind, options.Port))};
    const int port = BoundPort(state->listening);

    State* raw = state.get();
    state->routes = std::make_unique<ContentRoutes>(std::move(catalog), settings, state->scheme,
                                                    HostForUrl(options.Bind, port), options.FailRate);
    std::function<void(std::string_view)> log;
    if (state->accessLog) {
        log = [raw](std::string_view lines) {
            std::lock_guard lock(raw->logMutex);
            raw->accessLog(lines);
        };
    }
    state->services = std::make_unique<ConnectionServices>(
        ConnectionServices{*state->routes, {options.HeaderTimeout, options.Latency}, std::move(log)});

    const ListeningSocket listening{state->listening, state->tls.get(), &state->open, ConnectionLimit()};
    const unsigned loops = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxLoops);
    for (unsigned i = 0; i < loops; ++i) {
        auto loop = std::make_unique<EventLoop>(listening, *state->services);
        if (!loop->Valid()) return Error{"cannot make an event loop"};
        state->loops.push_back(std::move(loop));
    }
    for (auto& loop : state->loops) state->threads.emplace_back([loop = loop.get()] { loop->Run(); });

    std::unique_ptr<ContentServer> server(new ContentServer(std::move(state)));
    server->_port = port;
    return server;
}

}  // namespace hp::contentserver
