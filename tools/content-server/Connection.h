// Connection: one accepted client of the content server, as a state machine that an event loop drives —
// TLS handshake, request heads, answers, kept-alive requests, and the lingering close. It never blocks: each
// call moves as far as the socket allows and leaves which readiness it waits for (Interest) and when it must
// be woken regardless (Deadline). The whole head of a request must arrive within the header timeout, counted
// from the connection's accept or from the first byte of a kept-alive request, so a client that drips bytes
// holds only its own connection. A push stream (GET /TOPIC/json) stays open: the connection looks for its
// topic's messages a few times a second and sends each as one line, with a keep-alive line when nothing else
// went out for a while. Owned and driven by one event-loop thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "content-server/ContentRoutes.h"
#include "content-server/HttpAnswer.h"
#include "content-server/RequestHead.h"
#include "content-server/Transport.h"

namespace hp::contentserver {

using ServerClock = std::chrono::steady_clock;

struct ConnectionRules {
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds latency{0};  // added before every answer
};

// What every connection of a server shares: the routes, the rules and where the access log goes (whole
// lines, each ending in a newline; null: no access log).
struct ConnectionServices {
    ContentRoutes& routes;
    ConnectionRules rules;
    std::function<void(std::string_view lines)> log;
};

class Connection {
public:
    // `tls` null: plain HTTP. `peer` is the client's address, for the access log; each answer's line is
    // appended to `logLines`, which the loop hands on (null: no access log).
    Connection(int socket, SSL_CTX* tls, std::string peer, ConnectionServices& services, std::string* logLines,
               ServerClock::time_point now);

    // The socket is ready for what Interest asked, or reported an error (`failed`).
    void OnReady(bool failed, ServerClock::time_point now);
    // The deadline has passed.
    void OnDeadline(ServerClock::time_point now);

    bool Finished() const { return _phase == Phase::Finished; }
    int Socket() const { return _transport.Socket(); }
    // EPOLLIN, EPOLLOUT or 0 (waiting only for the deadline).
    std::uint32_t Interest() const { return _interest; }
    ServerClock::time_point Deadline() const { return _deadline; }

private:
    enum class Phase {
        Sniffing,
        Handshaking,
        ReadingHead,
        DiscardingBody,
        ReadingBody,
        Storing,
        Holding,
        Streaming,
        Writing,
        Lingering,
        Finished
    };
    enum class Step { Moved, Blocked };

    void Run();
    Step Sniff();
    Step Handshake();
    Step ReadHead();
    Step DiscardBody();
    Step ReadBody();
    void AnswerStored();
    Step Write();
    Step Linger();
    // Reads what the socket holds onto the end of `_received`; Blocked also when the client has gone.
    Step Receive();
    Step WaitFor(IoStatus status);
    void StartAnswer();
    void LogAnswer(const HttpAnswer& answer);
    void StartStream(ContentRoutes::PushStreamRequest stream);
    // Reads and drops what a stream's client sends; Blocked also when it has gone.
    Step ListenToStream();
    // Queues the topic's new messages, or a keep-alive when it is due, and goes writing them.
    void PollStream();
    void QueueStreamLine(const std::string& line);
    void Send(HttpAnswer answer, bool keepAlive, bool withBody = true);
    // Moves the file's next bytes (TLS) into the bytes to send; false when the file ends early.
    bool FillFromFile();
    void Refuse(int status);
    void StartLinger();
    void Finish() { _phase = Phase::Finished; }

    Transport _transport;
    std::string _peer;
    ConnectionServices& _services;
    std::string* _logLines;
    Phase _phase;
    std::uint32_t _interest = 0;
    ServerClock::time_point _now;
    ServerClock::time_point _deadline;

    std::string _received;
    std::size_t _searched = 0;  // bytes of _received already searched for the end of a head
    bool _idle = false;         // kept alive between requests, no byte of the next one yet
    RequestHead _request;
    std::uint64_t _bodyLeft = 0;
    std::string _body;  // a collector request's body
    ContentRoutes::Collecting _collecting;
    bool _closeAfterAnswer = false;
    int _requests = 0;

    std::string _sending;
    std::size_t _sent = 0;
    std::shared_ptr<const OpenFile> _file;
    std::uint64_t _fileOffset = 0;
    std::uint64_t _fileLeft = 0;
    bool _keepAlive = false;
    std::size_t _lingerBudget = 0;

    bool _streaming = false;
    std::string _streamTopic;
    std::string _streamSince;
    std::uint64_t _streamGeneration = 0;
    ServerClock::time_point _keepAliveDue;
};

}  // namespace hp::contentserver
