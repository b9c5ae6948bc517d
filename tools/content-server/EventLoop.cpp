#include "content-server/EventLoop.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace hp::contentserver {

namespace {

constexpr int kEventsPerWait = 256;
// Accepting a few at a time lets the other loops take their share of a burst.
constexpr int kAcceptsPerWake = 32;

std::string PeerAddress(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text, sizeof text);
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text, sizeof text);
    return text;
}

}  // namespace

EventLoop::EventLoop(const ListeningSocket& listening, ConnectionServices& services)
    : _listening(listening), _services(services) {
    _epoll = ::epoll_create1(EPOLL_CLOEXEC);
    _wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (_epoll < 0 || _wake < 0) return;
    epoll_event listen{};
    listen.events = EPOLLIN | EPOLLEXCLUSIVE;
    listen.data.ptr = &_listening;
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.ptr = &_wake;
    if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, _listening.socket, &listen) != 0 ||
        ::epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &wake) != 0) {
        ::close(_epoll);
        _epoll = -1;
    }
}

EventLoop::~EventLoop() {
    _listening.open->fetch_sub(static_cast<int>(_connections.size()));
    _connections.clear();
    if (_epoll >= 0) ::close(_epoll);
    if (_wake >= 0) ::close(_wake);
}

void EventLoop::Stop() {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = ::write(_wake, &one, sizeof one);
}

void EventLoop::Run() {
    std::vector<epoll_event> events(kEventsPerWait);
    for (;;) {
        int timeout = -1;
        if (!_deadlines.empty()) {
            auto wait = std::chrono::ceil<std::chrono::milliseconds>(_deadlines.begin()->first - ServerClock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(0, wait.count()));
        }
        int ready = ::epoll_wait(_epoll, events.data(), kEventsPerWait, timeout);
        auto now = ServerClock::now();
        for (int i = 0; i < ready; ++i) {
            void* source = events[i].data.ptr;
            if (source == &_wake) return FlushLog();
            if (source == &_listening) {
                Accept(now);
                continue;
            }
            auto* connection = static_cast<Connection*>(source);
            connection->OnReady((events[i].events & (EPOLLERR | EPOLLHUP)) != 0, now);
            Update(connection);
        }
        while (!_deadlines.empty() && _deadlines.begin()->first <= now) {
            Connection* connection = _deadlines.begin()->second;
            if (connection->Deadline() > now) {
                Reschedule(_connections.at(connection), connection, connection->Deadline());
                continue;
            }
            connection->OnDeadline(now);
            Update(connection);
        }
        FlushLog();
    }
}

void EventLoop::FlushLog() {
    if (_logLines.empty()) return;
    _services.log(_logLines);
    _logLines.clear();
}

void EventLoop::Accept(ServerClock::time_point now) {
    for (int i = 0; i < kAcceptsPerWake; ++i) {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int socket =
            ::accept4(_listening.socket, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (socket < 0) return;
        if (_listening.open->fetch_add(1) >= _listening.maxOpen) {
            _listening.open->fetch_sub(1);
            ::close(socket);
            continue;
        }
        int one = 1;
        ::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto connection = std::make_unique<Connection>(socket, _listening.tls, PeerAddress(address), _services,
                                                       _services.log ? &_logLines : nullptr, now);
        Connection* raw = connection.get();
        epoll_event event{};
        event.events = raw->Interest();
        event.data.ptr = raw;
        if (::epoll_ctl(_epoll, EPOLL_CTL_ADD, socket, &event) != 0) {
            _listening.open->fetch_sub(1);
            continue;
        }
        _connections.emplace(raw, Registered{std::move(connection), raw->Interest(), raw->Deadline()});
        _deadlines.emplace(raw->Deadline(), raw);
    }
}

void EventLoop::Update(Connection* connection) {
    auto it = _connections.find(connection);
    if (it == _connections.end()) return;
    Registered& registered = it->second;
    if (connection->Finished()) {
        _deadlines.erase({registered.deadline, connection});
        ::epoll_ctl(_epoll, EPOLL_CTL_DEL, connection->Socket(), nullptr);
        _connections.erase(it);
        _listening.open->fetch_sub(1);
        return;
    }
    if (connection->Interest() != registered.interest) {
        epoll_event event{};
        event.events = connection->Interest();
        event.data.ptr = connection;
        ::epoll_ctl(_epoll, EPOLL_CTL_MOD, connection->Socket(), &event);
        registered.interest = connection->Interest();
    }
    if (connection->Deadline() < registered.deadline) Reschedule(registered, connection, connection->Deadline());
}

void EventLoop::Reschedule(Registered& registered, Connection* connection, ServerClock::time_point deadline) {
    _deadlines.erase({registered.deadline, connection});
    _deadlines.emplace(deadline, connection);
    registered.deadline = deadline;
}

}  // namespace hp::contentserver
