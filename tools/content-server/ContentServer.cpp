#include "content-server/ContentServer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>

#include "content-server/ByteRange.h"
#include "content-server/ContentApi.h"
#include "content-server/ContentTypes.h"

namespace hp::contentserver {

namespace {

constexpr std::string_view kFilesPrefix = "/files/";
constexpr std::size_t kFileChunk = 256 * 1024;

// How many requests one connection may carry (nginx's default). cpp-httplib's own is 5, which would make a
// client fetching a page of thumbnails pay a new TLS handshake every five requests.
constexpr std::size_t kKeepAliveRequests = 1000;

// Every kept-alive connection holds a worker until it closes, and the game alone opens more than a dozen at
// once (thumbnail queues, API requests, package downloads); too few workers would leave new connections
// waiting for an idle one to time out.
constexpr std::size_t kWorkers = 64;

// An open file whose descriptor closes when the last answer reading it is done.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd;
};

bool FailNow(double rate) {
    if (rate <= 0) return false;
    thread_local std::mt19937_64 random{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(random) < rate;
}

}  // namespace

struct ContentServer::State {
    ContentCatalog catalog;
    ServerOptions options;
    std::string scheme;
    std::unique_ptr<ContentApi> api;
    std::unordered_map<std::string, std::filesystem::path> files;  // URL path → file
    std::unique_ptr<httplib::Server> http;
    std::thread listener;
    std::mutex logMutex;
    AccessLog accessLog;

    explicit State(ContentCatalog loaded) : catalog(std::move(loaded)) {}

    void ServeFile(const httplib::Request& request, httplib::Response& response) {
        auto it = files.find(request.path);
        if (it == files.end()) {
            response.status = 404;
            response.set_content("no such file\n", "text/plain; charset=utf-8");
            return;
        }
        auto file = std::make_shared<OpenFile>(::open(it->second.c_str(), O_RDONLY | O_CLOEXEC));
        struct stat info {};
        if (file->fd < 0 || ::fstat(file->fd, &info) != 0) {
            response.status = 404;
            response.set_content("file missing on the server\n", "text/plain; charset=utf-8");
            return;
        }
        const auto size = static_cast<std::uint64_t>(info.st_size);
        const std::string type = ContentTypeOf(it->second.string());
        response.set_header("Accept-Ranges", "bytes");
        ByteRange range = ResolveRange(request.get_header_value("Range"), size);
        if (range.kind == ByteRange::Kind::Unsatisfiable) {
            response.status = 416;
            response.set_header("Content-Range", "bytes */" + std::to_string(size));
            return;
        }
        response.status = range.kind == ByteRange::Kind::Part ? 206 : 200;
        if (range.kind == ByteRange::Kind::Part) {
            response.set_header("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                                     std::to_string(range.first + range.length - 1) + "/" +
                                                     std::to_string(size));
        }
        if (range.length == 0) return response.set_content("", type);
        const std::uint64_t first = range.first;
        response.set_content_provider(
            range.length, type, [file, first](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                std::string chunk(std::min(length, kFileChunk), '\0');
                ssize_t read = ::pread(file->fd, chunk.data(), chunk.size(), static_cast<off_t>(first + offset));
                if (read <= 0) return false;
                return sink.write(chunk.data(), static_cast<std::size_t>(read));
            });
    }

    void Log(const httplib::Request& request, const httplib::Response& response) {
        std::string bytes = response.get_header_value("Content-Length");
        if (bytes.empty()) bytes = std::to_string(response.body.size());
        std::string line = request.remote_addr + " \"" + request.method + " " + request.target + "\" " +
                           std::to_string(response.status) + " " + bytes;
        std::lock_guard lock(logMutex);
        if (accessLog) accessLog(line);
    }
};

ContentServer::ContentServer(std::unique_ptr<State> state) : _state(std::move(state)) {}

ContentServer::~ContentServer() { Stop(); }

void ContentServer::Stop() {
    if (!_state || !_state->http) return;
    _state->http->stop();
    if (_state->listener.joinable()) _state->listener.join();
}

std::string ContentServer::Origin() const { return _state->scheme + "://" + HostForUrl(_state->options.Bind, _port); }

std::string HostForUrl(const std::string& address, int port) {
    std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    return host + ":" + std::to_string(port);
}

ContentServer::StartResult ContentServer::Start(ContentCatalog catalog, const app::BuildSettings& settings,
                                                const ServerOptions& options, AccessLog accessLog) {
    if (options.FailRate < 0 || options.FailRate > 1) return {nullptr, "the fail rate must lie between 0 and 1"};
    // TLS writes to a connection the client has closed raise SIGPIPE, which would end the whole process.
    ::signal(SIGPIPE, SIG_IGN);
    auto state = std::make_unique<State>(std::move(catalog));
    state->options = options;
    state->accessLog = std::move(accessLog);
    state->scheme = options.InsecureHttp ? "http" : "https";
    for (const auto& file : state->catalog.Files())
        state->files.emplace(std::string(kFilesPrefix) + file, state->catalog.Directory() / file);

    if (options.InsecureHttp) {
        state->http = std::make_unique<httplib::Server>();
    } else {
        auto certificate =
            options.Certificate.empty() ? options.ContentDir / "tls" / "server.pem" : options.Certificate;
        auto key = options.Key.empty() ? options.ContentDir / "tls" / "server.key" : options.Key;
        for (const auto& path : {certificate, key}) {
            if (::access(path.c_str(), R_OK) != 0)
                return {nullptr, "cannot read " + path.string() +
                                     " (make a local authority and certificate with `hueprint-content tls DIR/tls`, "
                                     "choose others with --cert and --key, or debug with --insecure-http)"};
        }
        auto secure = std::make_unique<httplib::SSLServer>(certificate.c_str(), key.c_str());
        if (!secure->is_valid())
            return {nullptr, "cannot use the certificate " + certificate.string() + " with the key " + key.string()};
        state->http = std::move(secure);
    }

    State* raw = state.get();
    httplib::Server& http = *state->http;
    http.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
    http.set_tcp_nodelay(true);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    http.set_pre_routing_handler([raw](const httplib::Request& request, httplib::Response& response) {
        // cpp-httplib cuts every answer that has a body to the request's ranges itself, error answers and
        // API answers included, and gets unsatisfiable ranges wrong. Files handle Range here instead, so its
        // parsed ranges are dropped; the request object is the server's own, not a constant one.
        const_cast<httplib::Request&>(request).ranges.clear();
        if (raw->options.Latency.count() > 0) std::this_thread::sleep_for(raw->options.Latency);
        if (FailNow(raw->options.FailRate)) {
            response.status = 503;
            response.set_content("service unavailable (--fail-rate)\n", "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.Get(".*", [raw](const httplib::Request& request, httplib::Response& response) {
        if (request.path.starts_with(kFilesPrefix)) return raw->ServeFile(request, response);
        auto query = request.target.find('?');
        const std::string host = request.get_header_value("Host");
        ApiRequest api{
            request.path,
            query == std::string::npos ? std::string_view{} : std::string_view(request.target).substr(query + 1), host};
        auto answer = raw->api->Answer(api);
        if (!answer) {
            response.status = 404;
            response.set_content("no such address\n", "text/plain; charset=utf-8");
            return;
        }
        response.status = answer->Status;
        response.set_content(answer->Body, answer->ContentType);
    });
    http.set_logger(
        [raw](const httplib::Request& request, const httplib::Response& response) { raw->Log(request, response); });

    int port = options.Port;
    if (port == 0) {
        port = http.bind_to_any_port(options.Bind);
        if (port < 0) return {nullptr, "cannot listen on " + options.Bind};
    } else if (!http.bind_to_port(options.Bind, port)) {
        return {nullptr, "cannot listen on " + HostForUrl(options.Bind, port)};
    }
    state->api = std::make_unique<ContentApi>(state->catalog, settings, state->scheme, HostForUrl(options.Bind, port));
    state->listener = std::thread([raw] { raw->http->listen_after_bind(); });

    std::unique_ptr<ContentServer> server(new ContentServer(std::move(state)));
    server->_port = port;
    return {std::move(server), ""};
}

}  // namespace hp::contentserver
