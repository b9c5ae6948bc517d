// A 128 MiB answer from a loopback server through the HTTP client, streamed into a file as the resumable
// package download does, next to the same answer collected in memory (the yardstick): time per download, and
// the peak resident growth of each, which for the streamed one should stay near libcurl's buffer.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/net/HttpClient.h"
#include "support/Ratio.h"
#include "support/ResidentMemory.h"

namespace {

// 134,217,728 bytes. The shift is done in 64 bits, and the value serves both as the server's
// Content-Length and as the client's body limit.
constexpr std::int64_t kAnswerBytes = std::int64_t{128} << 20;

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "bench_download: %s\n", what);
    std::exit(1);
}

// Answers every request with kAnswerBytes of a repeated block and closes the connection.
class LoopbackServer {
public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back for
    // Url(). The thread starts last, because Serve uses the listener at once; a client that
    // connects earlier waits in the backlog.
    LoopbackServer() {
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
        // Set before the shutdown, which makes a blocked accept fail: Serve then goes back to its
        // loop condition and finds the flag. The listener is closed only after the join, so the
        // thread never calls accept on a closed descriptor.
        _stop = true;
        ::shutdown(_listener, SHUT_RDWR);
        _thread.join();
        ::close(_listener);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/package.zip"; }

private:
    // Serves one client at a time on the server's own thread.
    void Serve() {
        const std::string block(64 * 1024, 'p');
        while (!_stop) {
            int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0) continue;
            char request[4096];
            // What the request says is not looked at; a client that closes or fails before sending
            // anything gets no answer.
            if (::recv(client, request, sizeof request, 0) > 0) {
                const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kAnswerBytes) +
                                         "\r\nConnection: close\r\n\r\n";
                bool ok = ::send(client, head.data(), head.size(), MSG_NOSIGNAL) > 0;
                // The answer is a whole number of blocks, 134,217,728 / 65,536 = 2048 sends, so
                // the total matches Content-Length exactly. A short or failed send ends it early,
                // and MSG_NOSIGNAL turns a client that hung up into an error instead of a signal
                // that would end the process.
                for (std::int64_t sent = 0; ok && sent < kAnswerBytes; sent += static_cast<std::int64_t>(block.size()))
                    ok = ::send(client, block.data(), block.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(block.size());
            }
            ::close(client);
        }
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// The member order matters: the loop is built on the clock and the client on the loop. Destruction
// runs the other way, so the server's thread is joined first.
struct Rig {
    hp::async::SystemClock clock;
    hp::async::MainLoop loop{clock};
    hp::net::HttpClient client{loop};
    LoopbackServer server;
    // The process id keeps two runs at the same time from writing to one file.
    std::filesystem::path file = std::filesystem::temp_directory_path() / ("hueprint-bench-download-" +
                                                                           std::to_string(::getpid()));

    hp::net::HttpResponse Download(bool toFile) {
        hp::net::HttpRequest request{.Url = server.Url(), .MaxBodyBytes = kAnswerBytes};
        if (toFile) request.BodyFile = file;
        std::optional<hp::net::HttpResponse> response;
        // The lambda captures nothing and takes what it needs as parameters, because a coroutine's
        // parameters live in its frame while captures would stay in the lambda object. The
        // referenced response outlives it, since the loop below runs until it is filled.
        auto watch = [](hp::async::Task<hp::net::HttpResponse> inner,
                        std::optional<hp::net::HttpResponse>& out) -> hp::async::Task<void> {
            out.emplace(co_await std::move(inner));
        };
        hp::async::Spawn(watch(client.Get(std::move(request)), response));
        while (!response) {
            loop.WaitForPost(std::chrono::milliseconds(1));
            loop.RunFrame();
        }
        // A failed download ends the whole program, so no figure is ever taken from a partial
        // answer.
        if (response->Result != hp::net::RequestResult::Success) Die(response->Error.c_str());
        return std::move(*response);
    }
};

Rig& TheRig() {
    static Rig rig;
    return rig;
}

// Peak resident growth during one download, in MiB, the largest over the iterations.
double gGrowth[2] = {0, 0};

void Measure(benchmark::State& state, bool toFile) {
    Rig& rig = TheRig();
    for (auto _ : state) {
        // The current size is read and the peak reset just before the download; otherwise the peak
        // of an earlier, larger download would be counted again.
        const double before = hp::bench::StatusMebibytes("VmRSS:");
        hp::bench::ResetPeakResident();
        auto response = rig.Download(toFile);
        // The flag is the index: 0 for memory, 1 for file. With 20 MiB resident before and a peak
        // of 150, the growth is 130 MiB, kept if it is the largest so far.
        gGrowth[toFile] = std::max(gGrowth[toFile], hp::bench::StatusMebibytes("VmHWM:") - before);
        benchmark::DoNotOptimize(response.Body.data());
        state.PauseTiming();
        // Releasing the body here keeps it out of the next iteration's starting size, and removing
        // the file lets the next download start without one. In the memory case there is no file,
        // which remove accepts.
        response = {};
        std::filesystem::remove(rig.file);
        state.ResumeTiming();
    }
}

void BM_StreamedToFile(benchmark::State& state) { Measure(state, true); }
void BM_CollectedInMemory(benchmark::State& state) { Measure(state, false); }

// The fixed count becomes part of the reported name as "/iterations:3", so changing it means
// changing the pairs in main too.
BENCHMARK(BM_StreamedToFile)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectedInMemory)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    const int status = hp::bench::RunWithYardsticks(
        argc, argv, {{"BM_StreamedToFile/iterations:3", "BM_CollectedInMemory/iterations:3"}});
    // The growth is printed only and does not affect the exit status. The ratio is 0 when the
    // in-memory benchmark recorded no growth, for example because a filter left it out.
    std::printf("bench download peak resident growth: %.1f MiB | yardstick in memory: %.1f MiB | ratio %.3f\n",
                gGrowth[1], gGrowth[0], gGrowth[0] > 0 ? gGrowth[1] / gGrowth[0] : 0.0);
    return status;
}
