#include "content-server/Connection.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace hp::contentserver {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kReadChunk = 16 * 1024;
// TLS records carry at most 16 KiB; a few of them per write keeps the system calls few.
constexpr std::size_t kTlsFileChunk = 64 * 1024;
constexpr std::size_t kSendFileChunk = 1024 * 1024;
// A client that takes no bytes for this long while an answer is sent is given up.
constexpr auto kSendStall = 5s;
// After the last answer the client may still be sending; reading that a while, instead of closing at once,
// keeps the kernel from resetting the connection before the client has read the answer.
constexpr auto kLingerTime = 2s;
constexpr std::size_t kLingerBytes = 64 * 1024;
constexpr unsigned char kTlsHandshakeRecord = 0x16;
constexpr std::string_view kPlainText = "text/plain; charset=utf-8";
// How often a connection looks whether the collector's writer has stored its batch.
constexpr auto kStoredPoll = 1ms;
// How often a push stream looks for new messages, and how long it may be silent (ntfy's default) before a
// keep-alive tells the client, and anything between, that it is still there.
constexpr auto kStreamPoll = 200ms;
constexpr auto kStreamKeepAlive = 45s;

std::int64_t UnixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string StreamEvent(std::string_view event, const std::string& topic) {
    static std::atomic<std::uint64_t> sequence{0};
    const nlohmann::json line = {{"id", "ev" + std::to_string(sequence.fetch_add(1))},
                                 {"time", UnixSeconds()},
                                 {"event", event},
                                 {"topic", topic}};
    return line.dump();
}

std::optional<std::uint64_t> ContentLength(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

Connection::Connection(int socket, SSL_CTX* tls, std::string peer, ConnectionServices& services,
                       std::string* logLines, ServerClock::time_point now)
    : _transport(socket, tls),
      _peer(std::move(peer)),
      _services(services),
      _logLines(logLines),
      _phase(tls ? Phase::Sniffing : Phase::ReadingHead),
      _interest(EPOLLIN),
      _now(now),
      _deadline(now + services.rules.headerTimeout) {}

void Connection::OnReady(bool failed, ServerClock::time_point now) {
    _now = now;
    if (failed) return Finish();
    Run();
}

void Connection::OnDeadline(ServerClock::time_point now) {
    _now = now;
    switch (_phase) {
        case Phase::ReadingHead:
        case Phase::DiscardingBody:
        case Phase::ReadingBody:
            // A client in the middle of a request is told why it is cut off; an idle one is just closed.
            if (_idle || (_received.empty() && _phase == Phase::ReadingHead)) return Finish();
            Refuse(408);
            return Run();
        case Phase::Holding: StartAnswer(); return Run();
        case Phase::Storing: AnswerStored(); return Run();
        case Phase::Streaming: PollStream(); return Run();
        default: return Finish();
    }
}

void Connection::Run() {
    for (;;) {
        Step step = Step::Blocked;
        switch (_phase) {
            case Phase::Sniffing: step = Sniff(); break;
            case Phase::Handshaking: step = Handshake(); break;
            case Phase::ReadingHead: step = ReadHead(); break;
            case Phase::DiscardingBody: step = DiscardBody(); break;
            case Phase::ReadingBody: step = ReadBody(); break;
            case Phase::Storing:
            case Phase::Holding: _interest = 0; return;
            case Phase::Streaming: step = ListenToStream(); break;
            case Phase::Writing: step = Write(); break;
            case Phase::Lingering: step = Linger(); break;
            case Phase::Finished: return;
        }
        if (step == Step::Blocked) return;
    }
}

Connection::Step Connection::WaitFor(IoStatus status) {
    if (status == IoStatus::WantRead) {
        _interest = EPOLLIN;
    } else if (status == IoStatus::WantWrite) {
        _interest = EPOLLOUT;
    } else {
        Finish();
    }
    return Step::Blocked;
}

// TLS begins with a handshake record; anything else is a client speaking plain HTTP to the TLS port, which
// is told so in plain HTTP instead of being cut off without a word.
Connection::Step Connection::Sniff() {
    unsigned char first = 0;
    ssize_t peeked = ::recv(_transport.Socket(), &first, 1, MSG_PEEK);
    if (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return WaitFor(IoStatus::WantRead);
    if (peeked <= 0) {
        Finish();
        return Step::Blocked;
    }
    if (first == kTlsHandshakeRecord) {
        _phase = Phase::Handshaking;
        return Step::Moved;
    }
    _transport.DropTls();
    Send(HttpAnswer::Text(400, "this port speaks HTTPS; ask for an https:// address\n", kPlainText), false);
    return Step::Moved;
}

Connection::Step Connection::Handshake() {
    IoStatus status = _transport.Handshake();
    if (status != IoStatus::Done) return WaitFor(status);
    _phase = Phase::ReadingHead;
    return Step::Moved;
}

Connection::Step Connection::Receive() {
    char chunk[kReadChunk];
    IoResult read = _transport.Read(chunk, sizeof chunk);
    if (read.status != IoStatus::Done) return WaitFor(read.status);
    if (_idle) {
        _idle = false;
        _deadline = _now + _services.rules.headerTimeout;
    }
    _received.append(chunk, read.bytes);
    return Step::Moved;
}

Connection::Step Connection::ReadHead() {
    ParsedRequestHead parsed = ParseRequestHead(_received, _searched);
    if (parsed.status == RequestHeadStatus::Incomplete) {
        _searched = _received.size();
        return Receive();
    }
    if (parsed.status != RequestHeadStatus::Complete) {
        Refuse(StatusFor(parsed.status));
        return Step::Moved;
    }
    _received.erase(0, parsed.consumed);
    _searched = 0;
    _request = std::move(parsed.head);
    ++_requests;
    _bodyLeft = 0;
    if (ContentRoutes::TakesBody(_request)) {
        // The collector needs the whole body in memory, so it must say its length, and a small one.
        auto length = _request.Field("content-length");
        const auto parsed = length ? ContentLength(*length) : std::nullopt;
        const std::uint64_t value = parsed.value_or(0);
        if (_request.Field("transfer-encoding") || !length) {
            Refuse(411);
        } else if (!parsed) {
            Refuse(400);
        } else if (value > kMaxCollectBody) {
            Refuse(413);
        } else {
            _bodyLeft = value;
            _body.clear();
            _phase = Phase::ReadingBody;
        }
        return Step::Moved;
    }
    if (_request.Field("transfer-encoding")) {
        // A body of unknown length: answered, and the connection closed rather than read for the next request.
        _closeAfterAnswer = true;
    } else if (auto length = _request.Field("content-length")) {
        auto value = ContentLength(*length);
        if (!value) {
            Refuse(400);
            return Step::Moved;
        }
        _bodyLeft = *value;
    }
    _phase = Phase::DiscardingBody;
    return Step::Moved;
}

Connection::Step Connection::DiscardBody() {
    std::size_t dropped = static_cast<std::size_t>(std::min<std::uint64_t>(_bodyLeft, _received.size()));
    _received.erase(0, dropped);
    _bodyLeft -= dropped;
    if (_bodyLeft > 0) return Receive();
    if (_services.rules.latency.count() > 0) {
        _phase = Phase::Holding;
        _deadline = _now + _services.rules.latency;
        return Step::Moved;
    }
    StartAnswer();
    return Step::Moved;
}

Connection::Step Connection::ReadBody() {
    std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(_bodyLeft, _received.size()));
    _body.append(_received, 0, taken);
    _received.erase(0, taken);
    _bodyLeft -= taken;
    if (_bodyLeft > 0) return Receive();
    _collecting = _services.routes.Collect(_request, _body);
    std::string().swap(_body);
    if (!_collecting.ticket) {
        AnswerStored();
        return Step::Moved;
    }
    _phase = Phase::Storing;
    _deadline = _now + kStoredPoll;
    return Step::Moved;
}

void Connection::AnswerStored() {
    if (_collecting.ticket) {
        switch (_collecting.ticket->Current()) {
            case WriteTicket::State::Pending: _deadline = _now + kStoredPoll; return;
            case WriteTicket::State::Failed:
                _collecting.answer = HttpAnswer::Text(503, "the events could not be stored\n", kPlainText);
                break;
            case WriteTicket::State::Stored: break;
        }
    }
    HttpAnswer answer = std::move(_collecting.answer);
    _collecting = {};
    LogAnswer(answer);
    const bool keepAlive = _request.KeepAlive() && _requests < kKeepAliveRequests;
    Send(std::move(answer), keepAlive);
}

void Connection::StartAnswer() {
    if (auto stream = ContentRoutes::PushStream(_request)) return StartStream(std::move(*stream));
    HttpAnswer answer = _services.routes.Answer(_request);
    LogAnswer(answer);
    const bool keepAlive = _request.KeepAlive() && !_closeAfterAnswer && _requests < kKeepAliveRequests;
    Send(std::move(answer), keepAlive, _request.method != "HEAD");
}

void Connection::LogAnswer(const HttpAnswer& answer) {
    if (!_logLines) return;
    std::string& lines = *_logLines;
    lines += _peer;
    lines += " \"";
    lines += _request.method;
    lines += ' ';
    lines += _request.target;
    lines += "\" ";
    lines += std::to_string(answer.status);
    lines += ' ';
    lines += std::to_string(answer.BodyLength());
    lines += '\n';
}

void Connection::StartStream(ContentRoutes::PushStreamRequest stream) {
    _streamTopic = std::move(stream.topic);
    _streamSince = std::move(stream.since);
    PushStore& push = _services.routes.Push();
    push.Subscribe(_streamTopic);
    // One below the store's: the first poll takes what was kept while nobody listened.
    _streamGeneration = push.Generation() - 1;
    LogAnswer(HttpAnswer::Empty(200));
    _sending =
        "HTTP/1.1 200 OK\r\nCache-Control: no-store\r\nConnection: close\r\n"
        "Content-Type: application/x-ndjson; charset=utf-8\r\nTransfer-Encoding: chunked\r\n\r\n";
    _sent = 0;
    _streaming = true;
    _keepAlive = false;
    QueueStreamLine(StreamEvent("open", _streamTopic));
    _phase = Phase::Writing;
    _deadline = _now + kSendStall;
}

void Connection::QueueStreamLine(const std::string& line) {
    char size[24];
    const int written = std::snprintf(size, sizeof size, "%zx\r\n", line.size() + 1);
    _sending.append(size, static_cast<std::size_t>(written));
    _sending += line;
    _sending += "\n\r\n";
}

Connection::Step Connection::ListenToStream() {
    char chunk[kReadChunk];
    IoResult read = _transport.Read(chunk, sizeof chunk);
    if (read.status != IoStatus::Done) return WaitFor(read.status);
    return Step::Moved;
}

void Connection::PollStream() {
    PushStore& push = _services.routes.Push();
    const std::uint64_t generation = push.Generation();
    if (generation != _streamGeneration) {
        _streamGeneration = generation;
        for (const PushMessage& message : push.Take(_streamTopic, _streamSince)) {
            const nlohmann::json line = {{"id", message.Id},       {"time", message.Time},
                                         {"expires", message.Expires}, {"event", "message"},
                                         {"topic", message.Topic}, {"message", message.Message}};
            QueueStreamLine(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
            _streamSince = message.Id;
        }
    }
    if (_sending.empty() && _now >= _keepAliveDue) QueueStreamLine(StreamEvent("keepalive", _streamTopic));
    if (_sending.empty()) {
        _deadline = _now + kStreamPoll;
        return;
    }
    _sent = 0;
    _phase = Phase::Writing;
    _deadline = _now + kSendStall;
}

void Connection::Send(HttpAnswer answer, bool keepAlive, bool withBody) {
    _sending = answer.Head(keepAlive);
    _sent = 0;
    _file = withBody ? std::move(answer.file) : nullptr;
    _fileLeft = _file ? answer.fileLength : 0;
    _fileOffset = answer.fileOffset;
    if (withBody && !_file) _sending += answer.body;
    _keepAlive = keepAlive;
    _phase = Phase::Writing;
    _deadline = _now + kSendStall;
    // The head and the start of the file go out in one TLS write, as for a small file the whole answer does.
    if (_transport.Secure() && _fileLeft > 0 && !FillFromFile()) Finish();
}

bool Connection::FillFromFile() {
    _sending.erase(0, _sent);
    _sent = 0;
    const std::size_t kept = _sending.size();
    _sending.resize(kept + static_cast<std::size_t>(std::min<std::uint64_t>(_fileLeft, kTlsFileChunk)));
    ssize_t read =
        ::pread(_file->Descriptor(), _sending.data() + kept, _sending.size() - kept, static_cast<off_t>(_fileOffset));
    // A file that shrank under the answer cannot give the length already promised.
    if (read <= 0) return false;
    _sending.resize(kept + static_cast<std::size_t>(read));
    _fileOffset += static_cast<std::uint64_t>(read);
    _fileLeft -= static_cast<std::uint64_t>(read);
    return true;
}

void Connection::Refuse(int status) { Send(HttpAnswer::Empty(status), false); }

Connection::Step Connection::Write() {
    for (;;) {
        if (_sent < _sending.size()) {
            IoResult written = _transport.Write(_sending.data() + _sent, _sending.size() - _sent);
            if (written.status != IoStatus::Done) return WaitFor(written.status);
            _sent += written.bytes;
            _deadline = _now + kSendStall;
            continue;
        }
        if (_fileLeft > 0) {
            if (!_transport.Secure()) {
                IoResult sent =
                    _transport.SendFile(_file->Descriptor(), _fileOffset,
                                        static_cast<std::size_t>(std::min<std::uint64_t>(_fileLeft, kSendFileChunk)));
                if (sent.status != IoStatus::Done) return WaitFor(sent.status);
                _fileOffset += sent.bytes;
                _fileLeft -= sent.bytes;
                _deadline = _now + kSendStall;
                continue;
            }
            if (!FillFromFile()) {
                Finish();
                return Step::Blocked;
            }
            continue;
        }
        break;
    }
    // An idle kept-alive connection holds no answer's buffer.
    std::string().swap(_sending);
    _sent = 0;
    _file = nullptr;
    if (_streaming) {
        _phase = Phase::Streaming;
        _keepAliveDue = _now + kStreamKeepAlive;
        _deadline = _now;
        _interest = EPOLLIN;
        return Step::Moved;
    }
    if (!_keepAlive) {
        StartLinger();
        return Step::Moved;
    }
    _phase = Phase::ReadingHead;
    _idle = _received.empty();
    _deadline = _now + (_idle ? kKeepAliveTimeout : _services.rules.headerTimeout);
    _interest = EPOLLIN;
    // The next request has rarely arrived yet; epoll says when it does, so a read now would mostly be a
    // system call that finds nothing.
    return _idle && !_transport.HasPendingBytes() ? Step::Blocked : Step::Moved;
}

void Connection::StartLinger() {
    _transport.ShutdownWrite();
    _phase = Phase::Lingering;
    _deadline = _now + kLingerTime;
    _lingerBudget = kLingerBytes;
}

Connection::Step Connection::Linger() {
    char chunk[kReadChunk];
    ssize_t read = ::recv(_transport.Socket(), chunk, sizeof chunk, 0);
    if (read < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return WaitFor(IoStatus::WantRead);
    if (read <= 0 || static_cast<std::size_t>(read) >= _lingerBudget) {
        Finish();
        return Step::Blocked;
    }
    _lingerBudget -= static_cast<std::size_t>(read);
    return Step::Moved;
}

}  // namespace hp::contentserver
