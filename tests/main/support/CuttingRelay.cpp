#include "main/support/CuttingRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace hp::main::test {

namespace {

constexpr int kPollMilliseconds = 50;

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool SendAll(int socket, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t sent = ::send(socket, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace

CuttingRelay::CuttingRelay(int targetPort, std::size_t cutAfter, std::function<void()> onCut)
    : _targetPort(targetPort), _cutAfter(cutAfter), _onCut(std::move(onCut)) {
    _listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    socklen_t length = sizeof address;
    if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(_listener, 64) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("the relay cannot listen on 127.0.0.1");
    _port = ntohs(address.sin_port);
    _acceptor = std::thread([this] { Accept(); });
}

CuttingRelay::~CuttingRelay() {
    _stop = true;
    _acceptor.join();
    std::lock_guard lock(_threadsMutex);
    for (auto& thread : _threads) thread.join();
    ::close(_listener);
}

void CuttingRelay::Accept() {
    while (!_stop) {
        pollfd waiting{_listener, POLLIN, 0};
        if (::poll(&waiting, 1, kPollMilliseconds) <= 0) continue;
        const int client = ::accept4(_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        std::lock_guard lock(_threadsMutex);
        _threads.emplace_back([this, client] { Relay(client); });
    }
}

void CuttingRelay::Relay(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = Loopback(_targetPort);
    if (server < 0 || ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        if (server >= 0) ::close(server);
        ::close(client);
        return;
    }
    char buffer[16 * 1024];
    std::size_t answered = 0;  // what the server has sent since the client last did
    while (!_stop) {
        pollfd sockets[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(sockets, 2, kPollMilliseconds) <= 0) continue;
        if (sockets[0].revents) {
            const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0 || !SendAll(server, buffer, static_cast<std::size_t>(got))) break;
            answered = 0;
        }
        if (sockets[1].revents) {
            const ssize_t got = ::recv(server, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            const auto size = static_cast<std::size_t>(got);
            if (answered + size > _cutAfter && !_cut.exchange(true)) {
                SendAll(client, buffer, _cutAfter - answered);
                _onCut();
                break;
            }
            if (!SendAll(client, buffer, size)) break;
            answered += size;
        }
    }
    ::close(server);
    ::close(client);
}

}  // namespace hp::main::test
