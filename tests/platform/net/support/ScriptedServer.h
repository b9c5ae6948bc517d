// ScriptedServer: a plain-HTTP test peer on 127.0.0.1 that answers every request the way the test's handler
// says — whole, cut after some bytes, or paused after some bytes until the test releases it or the client
// goes away, with a Content-Length or chunked — and records each request it read and the body bytes it sent. Every connection is closed after its answer. Its threads
// stop by themselves when the server is destroyed, and after two minutes at the latest. Header-only, so
// that the HTTP client's tests and the network system's tests share it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace hp::test {

struct ServerRequest {
    std::string Method;
    std::string Target;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;  // as many bytes as the request's Content-Length says

    std::optional<std::string> Header(std::string_view name) const {
        for (const auto& [key, value] : Headers) {
            if (key.size() == name.size() && std::equal(key.begin(), key.end(), name.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                }))
                return value;
        }
        return std::nullopt;
    }
    // The "Range" header's value, or "none".
    std::string RangeText() const { return Header("Range").value_or("none"); }
};

struct ServerReply {
    int Status = 200;
    std::string Reason = "OK";
    std::vector<std::pair<std::string, std::string>> Headers{};
    std::string Body{};                       // Content-Length is always its full size, unless Chunked
    bool Chunked = false;                     // no Content-Length: the body goes in chunks of at most 16 KiB
    std::optional<std::size_t> CutAfter{};    // close the connection after this many body bytes
    std::optional<std::size_t> PauseAfter{};  // then wait for Release() or for the client to leave
};

// A resource answered the way a static file server answers: "bytes=N-" with N below the size gives 206 and
// the bytes from N on, N at or past the end gives 416, and no range gives 200 with everything.
inline ServerReply ServeContent(const std::string& content, const ServerRequest& request) {
    ServerReply reply;
    auto range = request.Header("Range");
    if (!range || !range->starts_with("bytes=")) {
        reply.Body = content;
        return reply;
    }
    std::size_t start = std::stoull(range->substr(6));
    if (start >= content.size()) {
        reply.Status = 416;
        reply.Reason = "Range Not Satisfiable";
        reply.Headers.push_back({"Content-Range", "bytes */" + std::to_string(content.size())});
        return reply;
    }
    reply.Status = 206;
    reply.Reason = "Partial Content";
    reply.Headers.push_back({"Content-Range", "bytes " + std::to_string(start) + "-" +
                                                  std::to_string(content.size() - 1) + "/" +
                                                  std::to_string(content.size())});
    reply.Body = content.substr(start);
    return reply;
}

inline ServerReply ErrorReply(int status, std::string reason, std::string body) {
    ServerReply reply;
    reply.Status = status;
    reply.Reason = std::move(reason);
    reply.Body = std::move(body);
    return reply;
}

class ScriptedServer {
public:
    // `index` counts requests from 0 in the order they were read.
    using Handler = std::function<ServerReply(const ServerRequest& request, int index)>;

    explicit ScriptedServer(Handler handler) : _handler(std::move(handler)) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_listener < 0) throw std::runtime_error("test server: no socket");
        int yes = 1;
        ::setsockopt(_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 64) != 0 ||
            ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(_listener);
            throw std::runtime_error("test server: cannot listen on 127.0.0.1");
        }
        _port = ntohs(address.sin_port);
        _deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        _acceptor = std::thread([this] { Accept(); });
    }

    ~ScriptedServer() {
        _stop = true;
        _acceptor.join();
        std::vector<std::thread> connections;
        {
            std::lock_guard lock(_mutex);
            connections.swap(_connections);
        }
        for (auto& connection : connections) connection.join();
        ::close(_listener);
    }

    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int Port() const { return _port; }
    std::string Url(const std::string& path = "/file") const {
        return "http://127.0.0.1:" + std::to_string(_port) + path;
    }

    std::vector<ServerRequest> Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }
    std::size_t RequestCount() const {
        std::lock_guard lock(_mutex);
        return _requests.size();
    }
    // Answers whose client closed the connection before their end, seen while paused or while sending.
    int ClientsGone() const { return _clientsGone; }
    // Body bytes handed to the sockets of every answer so far (chunk framing not counted).
    std::size_t BodyBytesSent() const { return _bodyBytesSent; }
    // Answers paused right now.
    int Paused() const { return _paused; }
    // Lets `count` paused answers (present or future) send the rest of their body.
    void Release(int count = 1) { _releases += count; }

private:
    bool Stopping() const { return _stop || std::chrono::steady_clock::now() > _deadline; }

    void Accept() {
        while (!Stopping()) {
            pollfd waiting{_listener, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0) continue;
            std::lock_guard lock(_mutex);
            _connections.emplace_back([this, client] {
                Serve(client);
                ::close(client);
            });
        }
    }

    // Waits for the socket to be readable; false when the server stops first.
    bool WaitReadable(int socket) const {
        while (!Stopping()) {
            pollfd waiting{socket, POLLIN, 0};
            if (::poll(&waiting, 1, 10) > 0) return true;
        }
        return false;
    }

    void Serve(int socket) {
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (!WaitReadable(socket)) return;
            char buffer[4096];
            auto got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        const std::size_t headEnd = head.find("\r\n\r\n");
        ServerRequest request = Parse(head.substr(0, headEnd));
        request.Body = head.substr(headEnd + 4);
        const std::size_t bodySize = std::stoull(request.Header("Content-Length").value_or("0"));
        while (request.Body.size() < bodySize) {
            if (!WaitReadable(socket)) return;
            char buffer[4096];
            auto got = ::recv(socket, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.Body.append(buffer, static_cast<std::size_t>(got));
        }
        ServerReply reply;
        {
            std::lock_guard lock(_mutex);
            int index = static_cast<int>(_requests.size());
            _requests.push_back(request);
            reply = _handler(request, index);
        }

        std::string out = "HTTP/1.1 " + std::to_string(reply.Status) + " " + reply.Reason + "\r\n";
        if (reply.Chunked) {
            out += "Transfer-Encoding: chunked\r\n";
        } else {
            out += "Content-Length: " + std::to_string(reply.Body.size()) + "\r\n";
        }
        out += "Connection: close\r\n";
        for (const auto& [name, value] : reply.Headers) out += name + ": " + value + "\r\n";
        out += "\r\n";
        if (!Send(socket, out)) return;

        std::string_view body = reply.Body;
        std::size_t first = std::min(body.size(), reply.CutAfter.value_or(reply.PauseAfter.value_or(body.size())));
        if (!SendBody(socket, body.substr(0, first), reply.Chunked) || reply.CutAfter) return;
        if (reply.PauseAfter && !Pause(socket)) return;
        if (!SendBody(socket, body.substr(first), reply.Chunked)) return;
        if (reply.Chunked && !Send(socket, "0\r\n\r\n")) return;
        ::shutdown(socket, SHUT_WR);
    }

    bool SendBody(int socket, std::string_view body, bool chunked) {
        constexpr std::size_t kChunk = 16 * 1024;
        while (!body.empty()) {
            std::string_view piece = body.substr(0, chunked ? kChunk : body.size());
            char size[32];
            std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
            if ((chunked && !Send(socket, size)) || !Send(socket, piece)) {
                ++_clientsGone;
                return false;
            }
            _bodyBytesSent += piece.size();
            if (chunked && !Send(socket, "\r\n")) {
                ++_clientsGone;
                return false;
            }
            body.remove_prefix(piece.size());
        }
        return true;
    }

    // False when the client went away or the server stops during the pause.
    bool Pause(int socket) {
        ++_paused;
        bool goOn = false;
        while (!Stopping()) {
            int releases = _releases.load();
            if (releases > 0 && _releases.compare_exchange_strong(releases, releases - 1)) {
                goOn = true;
                break;
            }
            pollfd waiting{socket, POLLIN, 0};
            if (::poll(&waiting, 1, 5) > 0) {
                char buffer[256];
                if (::recv(socket, buffer, sizeof buffer, 0) <= 0) {
                    ++_clientsGone;
                    break;
                }
            }
        }
        --_paused;
        return goOn;
    }

    static bool Send(int socket, std::string_view data) {
        while (!data.empty()) {
            auto sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
        return true;
    }

    static ServerRequest Parse(const std::string& head) {
        ServerRequest request;
        std::size_t lineEnd = head.find("\r\n");
        std::string first = head.substr(0, lineEnd);
        std::size_t space = first.find(' ');
        request.Method = first.substr(0, space);
        request.Target = first.substr(space + 1, first.find(' ', space + 1) - space - 1);
        while (lineEnd != std::string::npos) {
            std::size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            std::string line = head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.Headers.push_back({line.substr(0, colon), value});
        }
        return request;
    }

    Handler _handler;
    int _listener = -1;
    int _port = 0;
    std::chrono::steady_clock::time_point _deadline;
    std::atomic<bool> _stop{false};
    std::atomic<int> _clientsGone{0};
    std::atomic<std::size_t> _bodyBytesSent{0};
    std::atomic<int> _paused{0};
    std::atomic<int> _releases{0};
    mutable std::mutex _mutex;
    std::vector<ServerRequest> _requests;
    std::vector<std::thread> _connections;
    std::thread _acceptor;
};

}  // namespace hp::test
