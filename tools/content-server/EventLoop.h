// EventLoop: one thread's share of the content server — an epoll set over the shared listening socket and
// the connections this thread accepted, each driven as its socket becomes ready or its deadline passes. Idle
// and slow connections cost memory, not threads. The server runs several loops that take turns accepting
// (EPOLLEXCLUSIVE); all of them together keep to one limit on open connections. Run on its own thread;
// Stop from any thread.
#pragma once

#include <atomic>
#include <memory>
#include <set>
#include <unordered_map>
#include <utility>

#include "content-server/Connection.h"

namespace hp::contentserver {

struct ListeningSocket {
    int socket = -1;
    SSL_CTX* tls = nullptr;            // null: plain HTTP
    std::atomic<int>* open = nullptr;  // connections open across every loop
    int maxOpen = 0;
};

class EventLoop {
public:
    EventLoop(const ListeningSocket& listening, ConnectionServices& services);
    ~EventLoop();
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    bool Valid() const { return _epoll >= 0 && _wake >= 0; }
    // Serves until Stop; closes every connection it holds on the way out.
    void Run();
    void Stop();

private:
    struct Registered {
        std::unique_ptr<Connection> connection;
        std::uint32_t interest = 0;
        // Where the connection sits in _deadlines: never later than its own deadline. A deadline that moves
        // later (as it does on every request of a busy connection) is left there and moved only when that
        // time comes, so that serving a request costs no reordering of the set.
        ServerClock::time_point deadline;
    };

    void Accept(ServerClock::time_point now);
    // Brings the epoll set and the deadlines up to date with what the connection now waits for.
    void Update(Connection* connection);
    void Reschedule(Registered& registered, Connection* connection, ServerClock::time_point deadline);
    // Hands the access-log lines of this wake on in one piece.
    void FlushLog();

    ListeningSocket _listening;
    ConnectionServices& _services;
    int _epoll = -1;
    int _wake = -1;
    std::unordered_map<Connection*, Registered> _connections;
    std::set<std::pair<ServerClock::time_point, Connection*>> _deadlines;
    std::string _logLines;
};

}  // namespace hp::contentserver
