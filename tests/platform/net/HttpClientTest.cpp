#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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

}  // namespace
}  // namespace hp::net
