// A push stream's cost in the HTTP client: 16 MiB of 128-byte JSON lines from a loopback server handed over
// line by line (cut on the network thread, each posted to the main loop, as the push subscription reads
// ntfy's stream), next to the same answer collected in memory as one body (the yardstick).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/net/HttpClient.h"
#include "support/Ratio.h"

namespace {

// The size includes the newline. 16 MiB / 128 gives 131,072 lines, with no remainder.
constexpr std::size_t kLineBytes = 128;
constexpr std::size_t kLines = (std::size_t{16} << 20) / kLineBytes;

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "bench_push_stream: %s\n", what);
    std::exit(1);
}

std::string Lines() {
    std::string line = R"({"id":"hwQ2YpKdmg","time":1635528741,"event":"message","topic":"t","message":"{\"action\":\"page\"}"})";
    // The JSON is 101 bytes, so 26 trailing spaces, which JSON permits, bring it to 127 before the
    // newline. A literal longer than 127 would be cut here.
    line.resize(kLineBytes - 1, ' ');
    line += '\n';
    std::string all;
    all.reserve(kLines * kLineBytes);
    for (std::size_t i = 0; i < kLines; ++i) all += line;
    return all;
}

// Answers every request with the lines and closes the connection.
class LoopbackServer {
public:
    // The port stays 0 in the zeroed address, so the kernel picks a free one and getsockname reads
    // it back for Url(). The thread starts last, once the listener is open and the port known.
    LoopbackServer() : _body(Lines()) {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_listener < 0 || ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(_listener, 8) != 0 || ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            Die("cannot listen on 127.0.0.1");
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        // Set before the shutdown that wakes the blocked accept, so that Serve sees the flag when
        // it checks again. The descriptor is closed only after the join, while no thread can still
        // be using it.
        _stop = true;
        ::shutdown(_listener, SHUT_RDWR);
        _thread.join();
        ::close(_listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/t/json"; }

private:
    void Serve() {
        while (!_stop) {
            int client = ::accept(_listener, nullptr, nullptr);
            // A failed accept goes back to the loop condition, which is also how the thread ends
            // at shutdown.
            if (client < 0) continue;
            char request[4096];
            if (::recv(client, request, sizeof request, 0) > 0) {
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(_body.size()) +
                                         "\r\nConnection: close\r\n\r\n";
                // MSG_NOSIGNAL makes a client that hung up an error return instead of a SIGPIPE,
                // which would end the process.
                if (::send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0)
                    ::send(client, _body.data(), _body.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    const std::string _body;
    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Members are destroyed in reverse order: the server stops first, and the loop outlives the client
// that was built on it.
struct Rig {
    hp::async::SystemClock clock;
    hp::async::MainLoop loop{clock};
    hp::net::HttpClient client{loop};
    LoopbackServer server;

    // Returns the line count when reading by line, otherwise the body size in bytes. Runs the main
    // loop on the calling thread until the answer is complete.
    std::size_t Fetch(bool asLines) {
        hp::net::HttpRequest request{.Url = server.Url()};
        std::size_t lines = 0;
        if (asLines) {
            request.MaxBodyBytes = 64 * 1024;
            // Captures a local by reference, which holds because Fetch does not return before the
            // response is there.
            request.OnLine = [&lines](std::string line) { lines += !line.empty(); };
        }
        std::optional<hp::net::HttpResponse> response;
        // The request's task is moved into the coroutine's own frame, while the result goes to the
        // caller's optional, whose filling ends the loop below.
        auto watch = [](hp::async::Task<hp::net::HttpResponse> inner,
                        std::optional<hp::net::HttpResponse>& out) -> hp::async::Task<void> {
            out.emplace(co_await std::move(inner));
        };
        hp::async::Spawn(watch(client.Get(std::move(request)), response));
        while (!response) {
            loop.WaitForPost(std::chrono::milliseconds(1));
            loop.RunFrame();
        }
        if (response->Result != hp::net::RequestResult::Success) Die(response->Error.c_str());
        // Every line sent is non-empty, so the count must be exactly 131,072.
        if (asLines && lines != kLines) Die("lines were lost");
        return asLines ? lines : response->Body.size();
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

void BM_LineByLine(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheRig().Fetch(true));
}
void BM_WholeBody(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(TheRig().Fetch(false));
}

// The fixed count becomes part of the benchmark's name, so the "/iterations:5" in main must change
// with it.
BENCHMARK(BM_LineByLine)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeBody)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"BM_LineByLine/iterations:5", "BM_WholeBody/iterations:5"}});
}
