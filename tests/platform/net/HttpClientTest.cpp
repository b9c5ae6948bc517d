#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/async/WhenAll.h"
#include "platform/net/support/AwaitTask.h"
#include "platform/net/support/ScriptedServer.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"

namespace hp::net {
namespace {

using namespace std::chrono_literals;
using test::ScriptedServer;
using test::ServerReply;
using test::ServerRequest;

std::string Text(const fs::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every position recognisable, so that a shifted or doubled part shows.
std::string Pattern(std::size_t size) {
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
    text.resize(size);
    return text;
}

constexpr std::int64_t kLimit = 64 * 1024;

class HttpClientTest : public ::testing::Test {
protected:
    HttpResponse Get(HttpRequest request) { return test::AwaitTask(driver, client.Get(std::move(request))); }

    test::LoopDriver driver;
    HttpClient client{driver.loop};
};

TEST_F(HttpClientTest, EachWayATransferEndsHasItsResult) {
    struct Case {
        const char* name;
        ServerReply reply;
        RequestResult result;
        long status;
        std::string body;
        int curlCode;
        std::string error;
    };
    ServerReply cut = ServerReply{.Body = "0123456789"};
    cut.CutAfter = 4;
    const std::vector<Case> cases = {
        {"a whole answer", ServerReply{.Body = "hello"}, RequestResult::Success, 200, "hello", CURLE_OK, ""},
        {"an error page", test::ErrorReply(404, "Not Found", "no such level"), RequestResult::ProtocolError, 404,
         "no such level", CURLE_OK, "HTTP/1.1 404 Not Found"},
        {"a server failure", test::ErrorReply(500, "Internal Server Error", "down"), RequestResult::ProtocolError, 500,
         "down", CURLE_OK, "HTTP/1.1 500 Internal Server Error"},
        {"a connection cut half-way", cut, RequestResult::ConnectionError, 200, "0123", CURLE_PARTIAL_FILE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server([&](const ServerRequest&, int) { return c.reply; });
        auto response = Get({.Url = server.Url()});
        EXPECT_EQ(response.Result, c.result);
        EXPECT_EQ(response.Status, c.status);
        EXPECT_EQ(Text(response.Body), c.body) << "the bytes received are kept, also when the transfer fails";
        EXPECT_EQ(response.CurlCode, c.curlCode);
        EXPECT_EQ(response.Completed(), c.curlCode == CURLE_OK);
        if (c.curlCode == CURLE_OK) {
            EXPECT_EQ(response.Error, c.error);
        } else {
            EXPECT_FALSE(response.Error.empty());
        }
    }
}

TEST_F(HttpClientTest, NoServerIsAConnectionError) {
    int port = 0;
    {
        ScriptedServer gone([](const ServerRequest&, int) { return ServerReply{}; });
        port = gone.Port();
    }
    auto response = Get({.Url = "http://127.0.0.1:" + std::to_string(port) + "/file"});
    EXPECT_EQ(response.Result, RequestResult::ConnectionError);
    EXPECT_EQ(response.CurlCode, CURLE_COULDNT_CONNECT);
    EXPECT_FALSE(response.Error.empty());
}

TEST_F(HttpClientTest, ATimeoutEndsAStalledTransferAndKeepsItsBytes) {
    ServerReply stalled{.Body = "0123456789"};
    stalled.PauseAfter = 5;
    ScriptedServer server([&](const ServerRequest&, int) { return stalled; });
    auto response = Get({.Url = server.Url(), .Timeout = 300ms});
    EXPECT_EQ(response.Result, RequestResult::ConnectionError);
    EXPECT_EQ(response.CurlCode, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(Text(response.Body), "01234");
}

TEST_F(HttpClientTest, SendsTheHeadersInOrderAndTheRange) {
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{}; });
    Get({.Url = server.Url(), .Headers = {{"X-First", "1"}, {"X-Second", "two"}}, .RangeStart = 1000});
    ASSERT_EQ(server.RequestCount(), 1u);
    auto request = server.Requests()[0];
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.RangeText(), "bytes=1000-");
    std::vector<std::string> custom;
    for (const auto& [name, value] : request.Headers)
        if (name.starts_with("X-")) custom.push_back(name + "=" + value);
    EXPECT_EQ(custom, (std::vector<std::string>{"X-First=1", "X-Second=two"}));
}

TEST_F(HttpClientTest, CancellingStopsTheTransferAtOnce) {
    ServerReply held{.Body = "abcdefghij"};
    held.PauseAfter = 3;
    ScriptedServer server([&](const ServerRequest&, int) { return held; });
    async::CancellationSource cancel;
    test::TaskOutcome<HttpResponse> outcome;
    async::Spawn(test::StoreResult(client.Get({.Url = server.Url(), .Cancellation = cancel.Token()}), &outcome));
    ASSERT_TRUE(driver.RunUntil([&] { return server.Paused() == 1; }));

    cancel.Cancel();
    ASSERT_TRUE(driver.RunUntil([&] { return outcome.done; }, 2s)) << "no time limit was set: only the cancel ends it";
    EXPECT_TRUE(outcome.value->Cancelled);
    EXPECT_EQ(outcome.value->Result, RequestResult::ConnectionError);
    // The server has sent three bytes, but they may still be on their way when the cancel lands: what comes
    // back is what had arrived, a start of "abc".
    EXPECT_EQ(std::string("abc").rfind(Text(outcome.value->Body), 0), 0u) << Text(outcome.value->Body);
    EXPECT_TRUE(driver.RunUntil([&] { return server.ClientsGone() == 1; }, 2s))
        << "the server saw the connection close";
}

TEST_F(HttpClientTest, ATransferCancelledBeforeItStartsNeverReachesTheServer) {
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{}; });
    async::CancellationSource cancel;
    cancel.Cancel();
    auto response = Get({.Url = server.Url(), .Cancellation = cancel.Token()});
    EXPECT_TRUE(response.Cancelled);
    EXPECT_EQ(response.Result, RequestResult::ConnectionError);
    driver.StepFrames(5);
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST(HttpClientLifetimeTest, AnAnswerStillQueuedWhenTheClientGoesNeverResumesItsAwaiter) {
    test::LoopDriver driver;
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{.Body = "late"}; });
    auto client = std::make_unique<HttpClient>(driver.loop);
    bool resumed = false;
    // The request is built in its own statement: GCC 12 destroys a brace-built argument of a co_await twice
    // when the loop destroys the waiting frame.
    auto request = [](HttpClient& http, std::string url, bool& done) -> async::Task<void> {
        HttpRequest get{.Url = std::move(url)};
        co_await http.Get(std::move(get));
        done = true;
    };
    async::Spawn(request(*client, server.Url(), resumed));
    // The answer arrives and waits on the main loop, which does not run a frame before the client goes.
    for (int i = 0; i < 200 && server.RequestCount() == 0; ++i) std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(100ms);
    client.reset();
    driver.StepFrames(3);
    EXPECT_FALSE(resumed) << "the awaiter belongs to an owner that is gone with its client";
}

TEST_F(HttpClientTest, TransfersRunSideBySide) {
    ServerReply held{.Body = "done"};
    held.PauseAfter = 0;
    ScriptedServer server([&](const ServerRequest&, int) { return held; });
    std::vector<test::TaskOutcome<HttpResponse>> outcomes(3);
    for (auto& outcome : outcomes) async::Spawn(test::StoreResult(client.Get({.Url = server.Url()}), &outcome));
    ASSERT_TRUE(driver.RunUntil([&] { return server.Paused() == 3; })) << "all three are open at the same time";

    server.Release(3);
    ASSERT_TRUE(driver.RunUntil([&] { return outcomes[0].done && outcomes[1].done && outcomes[2].done; }));
    for (const auto& outcome : outcomes) EXPECT_EQ(Text(outcome.value->Body), "done");
}

TEST_F(HttpClientTest, ReadsFileAddressesFromAnOffset) {
    test::TempDir dir;
    WriteFile(dir.Path() / "thumb.bin", "0123456789");
    std::string url = "file://" + (dir.Path() / "thumb.bin").string();

    auto whole = Get({.Url = url});
    EXPECT_EQ(whole.Result, RequestResult::Success);
    EXPECT_EQ(whole.Status, 0);
    EXPECT_EQ(Text(whole.Body), "0123456789");

    auto rest = Get({.Url = url, .RangeStart = 6});
    EXPECT_EQ(Text(rest.Body), "6789");

    auto missing = Get({.Url = "file://" + (dir.Path() / "missing.bin").string()});
    EXPECT_EQ(missing.Result, RequestResult::ConnectionError);
}

TEST_F(HttpClientTest, ARedirectToAFileIsRefused) {
    test::TempDir dir;
    WriteFile(dir.Path() / "secret.txt", "private");
    ServerReply redirect = test::ErrorReply(302, "Found", "");
    redirect.Headers.push_back({"Location", "file://" + (dir.Path() / "secret.txt").string()});
    ScriptedServer server([&](const ServerRequest&, int) { return redirect; });

    auto response = Get({.Url = server.Url()});
    EXPECT_EQ(response.Result, RequestResult::ConnectionError);
    EXPECT_EQ(Text(response.Body).find("private"), std::string::npos);
}

TEST_F(HttpClientTest, AnAnswerDeclaredLargerThanTheLimitIsRefusedBeforeItsBody) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> rangeStart;
        ServerReply reply;
        bool refused;
    };
    const std::string big = Pattern(1 << 20);
    const std::string atLimit = Pattern(kLimit);
    // The answer a static file server gives for the bytes of `content` from `start` on.
    const auto partial = [](const std::string& content, std::size_t start) {
        ServerRequest request;
        request.Headers.push_back({"Range", "bytes=" + std::to_string(start) + "-"});
        return test::ServeContent(content, request);
    };
    const std::vector<Case> cases = {
        {"a whole answer over the limit", std::nullopt, ServerReply{.Body = big}, true},
        {"a ranged answer whose start and length together pass it", 50000, partial(atLimit + "x", 50000), true},
        {"an error page over the limit", std::nullopt, test::ErrorReply(500, "Internal Server Error", big), true},
        {"an answer of exactly the limit", std::nullopt, ServerReply{.Body = atLimit}, false},
        {"a ranged answer ending at the limit", 30000, partial(atLimit, 30000), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ServerReply reply = c.reply;
        // A refused answer waits after its headers: only the client going away ends it.
        if (c.refused) reply.PauseAfter = 0;
        ScriptedServer server([&](const ServerRequest&, int) { return reply; });
        auto response = Get({.Url = server.Url(), .RangeStart = c.rangeStart, .MaxBodyBytes = kLimit});
        EXPECT_EQ(response.TooLarge, c.refused);
        if (c.refused) {
            EXPECT_EQ(response.Result, RequestResult::DataProcessingError);
            EXPECT_EQ(response.CurlCode, CURLE_FILESIZE_EXCEEDED);
            EXPECT_TRUE(response.Body.empty()) << response.Body.size() << " bytes held";
            EXPECT_NE(response.Error.find("limit of 65536"), std::string::npos) << response.Error;
            EXPECT_TRUE(driver.RunUntil([&] { return server.ClientsGone() == 1; }, 2s))
                << "the client closed the connection after the headers";
            EXPECT_EQ(server.BodyBytesSent(), 0u);
        } else {
            EXPECT_EQ(response.Result, RequestResult::Success) << response.Error;
            EXPECT_EQ(Text(response.Body), reply.Body);
        }
    }
}

TEST_F(HttpClientTest, AChunkedAnswerIsCutWhereItPassesTheLimit) {
    test::TempDir dir;
    struct Case {
        const char* name;
        std::filesystem::path bodyFile;
    };
    for (const auto& c : {Case{"kept in memory", {}}, Case{"streamed to a file", dir.Path() / "part"}}) {
        SCOPED_TRACE(c.name);
        ServerReply endless{.Body = Pattern(8 << 20), .Chunked = true};
        // Four times the limit, then a pause that only the client leaving ends.
        endless.PauseAfter = 4 * kLimit;
        ScriptedServer server([&](const ServerRequest&, int) { return endless; });
        auto response = Get({.Url = server.Url(), .MaxBodyBytes = kLimit, .BodyFile = c.bodyFile});
        EXPECT_TRUE(response.TooLarge);
        EXPECT_EQ(response.Result, RequestResult::DataProcessingError);
        EXPECT_TRUE(response.Body.empty());
        if (!c.bodyFile.empty()) {
            EXPECT_LE(std::filesystem::file_size(c.bodyFile), static_cast<std::uintmax_t>(kLimit));
        }
        EXPECT_TRUE(driver.RunUntil([&] { return server.ClientsGone() == 1; }, 2s));
        EXPECT_LE(server.BodyBytesSent(), static_cast<std::size_t>(4 * kLimit));
    }

    const std::string small = Pattern(kLimit);
    ScriptedServer server([&](const ServerRequest&, int) { return ServerReply{.Body = small, .Chunked = true}; });
    auto response = Get({.Url = server.Url(), .MaxBodyBytes = kLimit});
    EXPECT_EQ(response.Result, RequestResult::Success) << response.Error;
    EXPECT_TRUE(Text(response.Body) == small) << "a chunked answer within the limit arrives whole";
}

TEST_F(HttpClientTest, ABodyFileReceivesTheAnswerAsItArrivesAndNothingIsHeldInMemory) {
    test::TempDir dir;
    const auto part = dir.Path() / "part";
    const std::string resource = Pattern(1 << 20);
    const std::size_t held = 1000;
    WriteFile(part, resource.substr(0, held));
    ScriptedServer server([&](const ServerRequest& request, int) {
        ServerReply rest = test::ServeContent(resource, request);
        rest.PauseAfter = 300000;
        return rest;
    });
    test::TaskOutcome<HttpResponse> outcome;
    async::Spawn(test::StoreResult(client.Get({.Url = server.Url(), .RangeStart = held, .BodyFile = part}), &outcome));
    ASSERT_TRUE(driver.RunUntil([&] { return std::filesystem::file_size(part) == held + 300000; }))
        << "the bytes sent before the pause are on disk while the transfer runs";
    server.Release();
    ASSERT_TRUE(driver.RunUntil([&] { return outcome.done; }));
    EXPECT_EQ(outcome.value->Result, RequestResult::Success) << outcome.value->Error;
    EXPECT_EQ(outcome.value->Status, 206);
    EXPECT_TRUE(outcome.value->Body.empty()) << outcome.value->Body.size() << " bytes held in memory";
    EXPECT_TRUE(ReadFile(part) == resource);
}

TEST_F(HttpClientTest, ABodyFileTakesSuccessfulAnswersFromWhereTheyStart) {
    test::TempDir dir;
    const auto part = dir.Path() / "part";
    const std::string resource = "0123456789abcdefghij";
    const std::string kept = resource.substr(0, 10);
    struct Case {
        const char* name;
        std::string before;  // the file's bytes before the transfer; the request asks for those after them
        std::function<ServerReply(const ServerRequest&)> answer;
        RequestResult result;
        std::string file;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"the rest of the resource", kept, [&](const auto& r) { return test::ServeContent(resource, r); },
         RequestResult::Success, resource, ""},
        {"the whole resource, the range ignored", kept + "stale", [&](const auto&) { return ServerReply{.Body = resource}; },
         RequestResult::Success, resource, ""},
        {"an empty resource, the range ignored", kept, [](const auto&) { return ServerReply{}; },
         RequestResult::Success, "", ""},
        {"an error page", kept, [](const auto&) { return test::ErrorReply(404, "Not Found", "no such level"); },
         RequestResult::ProtocolError, kept, "no such level"},
        {"a cut", kept,
         [&](const auto& r) {
             ServerReply cut = test::ServeContent(resource, r);
             cut.CutAfter = 3;
             return cut;
         },
         RequestResult::ConnectionError, resource.substr(0, 13), ""},
        {"a file shorter than the range asked for", "01234", [&](const auto& r) { return test::ServeContent(resource, r); },
         RequestResult::DataProcessingError, "01234", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(part, c.before);
        ScriptedServer server([&](const ServerRequest& request, int) { return c.answer(request); });
        auto response = Get({.Url = server.Url(), .RangeStart = 10, .BodyFile = part});
        EXPECT_EQ(response.Result, c.result) << response.Error;
        EXPECT_EQ(ReadFile(part), c.file);
        EXPECT_EQ(Text(response.Body), c.body);
    }
}

struct Owner {
    async::LifetimeToken lifetime;
    int uses = 0;
};

// Sets its flag when the frame that holds it is freed.
struct FrameWatch {
    bool* freed;
    ~FrameWatch() { *freed = true; }
};

async::Task<void> UseOwnerAfterGet(HttpClient& client, std::string url, Owner* owner, bool& resumed, bool& freed) {
    const FrameWatch watch{&freed};
    HttpRequest request{.Url = std::move(url)};
    HttpResponse response = co_await client.Get(std::move(request));
    ++owner->uses;
    resumed = response.Result == RequestResult::Success;
}

TEST_F(HttpClientTest, AnOwnerFreedDuringARequestNeverSeesItsTaskResume) {
    ServerReply held = ServerReply{.Body = "hello"};
    held.PauseAfter = 2;
    ScriptedServer server([&](const ServerRequest&, int) { return held; });
    for (bool ownerFreed : {false, true}) {
        SCOPED_TRACE(ownerFreed ? "owner freed" : "owner kept");
        auto owner = std::make_unique<Owner>();
        Owner* kept = owner.get();
        bool resumed = false;
        bool freed = false;
        async::Spawn(owner->lifetime, UseOwnerAfterGet(client, server.Url(), owner.get(), resumed, freed));
        const auto asked = server.Requests().size() + 1;
        ASSERT_TRUE(driver.RunUntil([&] { return server.Requests().size() == asked; }));
        if (ownerFreed) owner.reset();
        server.Release();
        ASSERT_TRUE(driver.RunUntil([&] { return freed; })) << "the task's frame was never freed";
        EXPECT_EQ(resumed, !ownerFreed);
        if (!ownerFreed) {
            EXPECT_EQ(kept->uses, 1);
        }
    }
}

}  // namespace
}  // namespace hp::net

namespace hp::net {
namespace {

// A stream of lines: each reaches OnLine before the response, a line over the limit (a 10 MB one) is dropped
// while the lines after it still arrive, and nothing of the body is kept in the response.
TEST_F(HttpClientTest, AStreamedAnswerHandsOverItsLinesAndDropsTheOnesOverTheLimit) {
    const std::string huge(10 << 20, 'x');
    for (bool chunked : {false, true}) {
        SCOPED_TRACE(chunked ? "chunked" : "with a length");
        ScriptedServer server([&](const ServerRequest&, int) {
            return ServerReply{.Body = "first\r\n" + huge + "\nsecond\n{\"id\":3}\nunended", .Chunked = chunked};
        });
        std::vector<std::string> lines;
        std::optional<std::size_t> linesAtResponse;
        HttpRequest request{.Url = server.Url(), .MaxBodyBytes = kLimit};
        request.OnLine = [&](std::string line) { lines.push_back(std::move(line)); };
        auto task = [&]() -> async::Task<HttpResponse> {
            HttpResponse response = co_await client.Get(std::move(request));
            linesAtResponse = lines.size();
            co_return response;
        };
        auto response = test::AwaitTask(driver, task());
        EXPECT_EQ(response.Result, RequestResult::Success) << response.Error;
        EXPECT_FALSE(response.TooLarge);
        EXPECT_TRUE(response.Body.empty());
        EXPECT_EQ((std::vector<std::string>{"first", "second", "{\"id\":3}"}), lines);
        EXPECT_EQ(linesAtResponse, std::optional<std::size_t>(3));
    }
}

TEST_F(HttpClientTest, AStreamThatGoesSilentEndsAfterItsStallTimeout) {
    ServerReply silent{.Body = "open\n" + std::string(1000, 'x'), .Chunked = true};
    silent.PauseAfter = 5;
    ScriptedServer server([&](const ServerRequest&, int) { return silent; });
    std::vector<std::string> lines;
    HttpRequest request{.Url = server.Url(), .StallTimeout = std::chrono::seconds(1)};
    request.OnLine = [&](std::string line) { lines.push_back(std::move(line)); };
    const auto started = std::chrono::steady_clock::now();
    auto response = Get(std::move(request));
    EXPECT_EQ(response.Result, RequestResult::ConnectionError) << response.Error;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s) << response.Error;
    EXPECT_EQ(std::vector<std::string>{"open"}, lines);
}

// An error page is no stream: it comes whole in the body, as for any request.
TEST_F(HttpClientTest, AnErrorAnswerToAStreamComesInTheBody) {
    ScriptedServer server([&](const ServerRequest&, int) {
        return ServerReply{.Status = 404, .Reason = "Not Found", .Body = "no such topic\n"};
    });
    std::vector<std::string> lines;
    HttpRequest request{.Url = server.Url()};
    request.OnLine = [&](std::string line) { lines.push_back(std::move(line)); };
    auto response = Get(std::move(request));
    EXPECT_EQ(response.Result, RequestResult::ProtocolError);
    EXPECT_EQ("no such topic\n", Text(response.Body));
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace hp::net
