// Push messages end to end on one machine: the game's subscription (ntfy's subscribe protocol over the HTTP
// client) against the content server, and pushes sent the way `hueprint-content push` sends them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>

#include "analytics/PushSubscription.h"
#include "content-publish/LocalAuthority.h"
#include "content-publish/PushSender.h"
#include "content-server/ContentServer.h"
#include "platform/fs/ExecutableDirectory.h"
#include "support/TestApp.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::contentserver {
namespace {

using namespace std::chrono_literals;

// Holds a running server, a game-side HTTP client and the event loop that drives it. Push sends a
// message and returns its outcome, while a subscription takes in messages only as the loop runs,
// so a test must call Received or RunUntil before it looks at `received`.
class PushServerTest : public ::testing::Test {
protected:
    // The order matters: the content and the authority must lie in the folder and PushKey must be
    // set before StartServer uses them, and the client needs the authority's path to accept the
    // server's certificate.
    void SetUp() override {
        test::WriteContent(dir.Path(), 2, 1024);
        ASSERT_EQ("", contentpublish::MakeLocalAuthority(dir.Path() / "tls", 2));
        authority = (dir.Path() / "tls" / "ca.pem").string();
        settings.PushKey = "push-secret";
        StartServer();
        client = std::make_shared<net::HttpClient>(app.driver.loop, net::HttpClientOptions{authority});
    }

    // Port 0 lets the system choose a free port, which server->Port() then tells. An existing
    // server is replaced only after the new one has started, so a caller that wants the same port
    // again must reset `server` first.
    void StartServer(int port = 0, bool plain = false) {
        ServerOptions options;
        options.ContentDir = dir.Path();
        options.Port = port;
        options.InsecureHttp = plain;
        auto loaded = ContentCatalog::Load(dir.Path());
        ASSERT_TRUE(loaded) << loaded.ErrorText();
        auto started = ContentServer::Start(std::move(*loaded), settings, options, {});
        ASSERT_TRUE(started.Ok()) << started.ErrorText();
        server = std::move(started).Value();
    }

    // A null token addresses every topic the server knows. The default key equals
    // settings.PushKey, so a test passes another one only to be refused. In the result, an empty
    // error means the push was accepted.
    contentpublish::PushSent Push(std::optional<std::string> token, const std::string& action,
                                  const std::string& detail, const std::string& key = "push-secret") {
        return contentpublish::SendPush({server->Origin(), std::move(token), action, detail, key, authority});
    }

    // A game's subscription for `token`, recording the data of each message.
    struct Subscriber {
        std::unique_ptr<analytics::PushSubscription> subscription;
        std::vector<analytics::PushData> received;
    };
    // The callback keeps a plain pointer to the Subscriber. It stays valid when the unique_ptr is
    // returned, because the object itself does not move. Destroying the Subscriber ends the
    // subscription, which is how the tests close a game.
    std::unique_ptr<Subscriber> Subscribe(const std::string& token) {
        auto subscriber = std::make_unique<Subscriber>();
        analytics::PushSubscriptionOptions options;
        // A short first retry lets a lost connection come back within a test's waiting time.
        options.FirstRetry = 100ms;
        subscriber->subscription = std::make_unique<analytics::PushSubscription>(
            client, server->Origin(), token, *app.settings,
            [raw = subscriber.get()](analytics::PushMessage message) { raw->received.push_back(message.Data); },
            options);
        subscriber->subscription->Start();
        return subscriber;
    }

    // Runs the loop until at least `count` messages have arrived and returns false if they do not
    // come in time. More messages also satisfy it, so tests that must exclude extra ones compare
    // the whole vector.
    bool Received(Subscriber& subscriber, std::size_t count) {
        return app.driver.RunUntil([&] { return subscriber.received.size() >= count; });
    }

    static analytics::PushData Link(const std::string& action, const std::string& detail) {
        return {{"action", action}, {"detail", detail}};
    }

    // Members are destroyed in reverse order: the client goes before the app whose loop it uses,
    // and the content folder goes last.
    test::TempDir dir;
    test::TestApp app;
    app::BuildSettings settings = test::GameSettings();
    std::string authority;
    std::unique_ptr<ContentServer> server;
    std::shared_ptr<net::HttpClient> client;
};

TEST_F(PushServerTest, AMessageSentWhileTheGameIsClosedArrivesWhenItSubscribesAndLaterOnesAsTheyAreSent) {
    ASSERT_EQ("", Push("token-1", "page", "daily").error);
    auto game = Subscribe("token-1");
    ASSERT_TRUE(Received(*game, 1));
    ASSERT_EQ("", Push("token-1", "level", "lvl-0001").error);
    ASSERT_TRUE(Received(*game, 2));
    EXPECT_EQ((std::vector<analytics::PushData>{Link("page", "daily"), Link("level", "lvl-0001")}), game->received);
    // One connection shows that the stored message and the later one came over the same stream,
    // without a reconnect in between.
    EXPECT_EQ(1, game->subscription->Connections());
}

TEST_F(PushServerTest, AMessageIsDeliveredOnceAndTheNextRunResumesAfterIt) {
    ASSERT_EQ("", Push("token-1", "page", "daily").error);
    auto first = Subscribe("token-1");
    ASSERT_TRUE(Received(*first, 1));
    first.reset();
    // Sent while no game is connected, so the second subscription has both messages behind it and
    // must receive just the newer one.
    ASSERT_EQ("", Push("token-1", "page", "myArt").error);
    auto second = Subscribe("token-1");
    ASSERT_TRUE(Received(*second, 1));
    // A condition that stays false runs the loop for the full 500 ms, which gives a repeated
    // "daily" time to arrive and spoil the comparison.
    app.driver.RunUntil([] { return false; }, 500ms);
    EXPECT_EQ(std::vector<analytics::PushData>{Link("page", "myArt")}, second->received);
}

TEST_F(PushServerTest, APushWithoutThePushKeyOrOverTheSizeIsRefusedAndNothingArrives) {
    const auto wrong = Push("token-1", "page", "daily", "guess");
    EXPECT_NE(std::string::npos, wrong.error.find("401")) << wrong.error;
    // The detail alone is over 5000 characters, and the server answers 413, too large. The key is
    // the right one, so the size is the sole reason.
    const auto large = Push("token-1", "web", "https://example.org/" + std::string(5000, 'x'));
    EXPECT_NE(std::string::npos, large.error.find("413")) << large.error;
    // Subscribes to the topic both pushes were meant for; had the server stored either one, it
    // would arrive within this second.
    auto game = Subscribe("token-1");
    app.driver.RunUntil([] { return false; }, 1s);
    EXPECT_TRUE(game->received.empty());
}

TEST_F(PushServerTest, AMessageForEveryTokenReachesEachTokenThatEverSubscribed) {
    auto one = Subscribe("token-1");
    auto two = Subscribe("token-2");
    // Waiting for a message to token-2 proves that the server knows this topic before the push to
    // all tokens. Closing the game afterwards leaves the topic known, so the answer counts 2.
    ASSERT_EQ("", Push("token-2", "page", "library").error);
    ASSERT_TRUE(Received(*two, 1)) << "token-2 has subscribed";
    two.reset();
    const auto all = Push(std::nullopt, "page", "daily");
    EXPECT_EQ(R"({"topics":2})", all.answer) << all.error;
    ASSERT_TRUE(Received(*one, 1));
    EXPECT_EQ(Link("page", "daily"), one->received[0]);
    auto again = Subscribe("token-2");
    ASSERT_TRUE(Received(*again, 1)) << "kept for the token while its game was closed";
    // The first message after the return is "daily" and not "library", which the earlier
    // connection had already received.
    EXPECT_EQ(Link("page", "daily"), again->received[0]);
}

TEST_F(PushServerTest, TheSubscriptionComesBackAfterTheServerRestarts) {
    auto game = Subscribe("token-1");
    ASSERT_EQ("", Push("token-1", "page", "daily").error);
    ASSERT_TRUE(Received(*game, 1));
    // The subscription keeps the origin it was given, so the new server must listen on the old
    // port, which has to be read before the old server is destroyed.
    const int port = server->Port();
    server.reset();
    // Runs the loop while nothing listens, so the game notices the lost connection and has to
    // retry.
    app.driver.RunUntil([] { return false; }, 300ms);
    StartServer(port);
    // The push is repeated until the restarted server accepts it; the loop ends with the first
    // success.
    ASSERT_TRUE(app.driver.RunUntil([&] { return Push("token-1", "page", "setting").error.empty(); }));
    ASSERT_TRUE(Received(*game, 2));
    EXPECT_EQ(Link("page", "setting"), game->received[1]);
    // At least two, because the count may grow further if a connection is lost again.
    EXPECT_GE(game->subscription->Connections(), 2);
}

// A plain connection that asks for a topic's stream and keeps what arrives.
class RawStream {
public:
    // If connecting fails, no request is sent and WaitFor returns false later, so the failure
    // shows up in the test's own assertion. MSG_NOSIGNAL keeps a connection closed by the server
    // from ending the test program with a signal.
    RawStream(int port, const std::string& topic) : _socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        const std::string request = "GET /" + topic + "/json HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        ::send(_socket, request.data(), request.size(), MSG_NOSIGNAL);
    }
    ~RawStream() { ::close(_socket); }
    // The object owns its socket; a copy would close the same descriptor a second time.
    RawStream(const RawStream&) = delete;
    RawStream& operator=(const RawStream&) = delete;

    // Reads until `text` has arrived or `limit` passes.
    bool WaitFor(const std::string& text, std::chrono::milliseconds limit = 5000ms) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The search covers what has arrived since the connection began, so a text split over two
        // reads is found and one that came earlier returns at once.
        while (_received.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pollfd ready{_socket, POLLIN, 0};
            // Waiting in steps of 50 ms lets the deadline be checked on a silent stream, where
            // recv alone would block.
            if (::poll(&ready, 1, 50) <= 0) continue;
            char chunk[4096];
            const ssize_t read = ::recv(_socket, chunk, sizeof chunk, 0);
            if (read <= 0) return false;
            _received.append(chunk, static_cast<std::size_t>(read));
        }
        return true;
    }
    const std::string& Received() const { return _received; }

private:
    int _socket;
    std::string _received;
};

// Streams are connections of the event loops, not threads: a few hundred open ones leave the server
// answering everything else, and a message reaches the one stream it is for.
TEST_F(PushServerTest, ManyOpenStreamsHoldNoThreadsAndEachGetsOnlyItsOwnMessages) {
    // RawStream speaks no TLS, so the server from SetUp is replaced by one on plain HTTP.
    server.reset();
    StartServer(0, true);
    constexpr int kStreams = 300;
    std::vector<std::unique_ptr<RawStream>> streams;
    for (int i = 0; i < kStreams; ++i) {
        std::string topic = "t";
        topic += std::to_string(i);
        streams.push_back(std::make_unique<RawStream>(server->Port(), topic));
    }
    // Waiting for the open event on each stream ensures that all 300 are connected together before
    // the requests below.
    for (auto& stream : streams) ASSERT_TRUE(stream->WaitFor("\"event\":\"open\""));
    EXPECT_NE(std::string::npos, streams[0]->Received().find("Transfer-Encoding: chunked")) << streams[0]->Received();

    const auto package = test::CurlGet(server->Origin() + "/files/packages/" + test::LevelUuid(0) + ".zip");
    EXPECT_EQ(200, package.status) << package.error;
    // Sent without the fixture's Push, which would pass the certificate authority that plain HTTP
    // does not need.
    const auto sent = contentpublish::SendPush({server->Origin(), "t123", "page", "daily", "push-secret", {}});
    ASSERT_EQ("", sent.error);
    // The message carries its data as a JSON text inside a JSON string, so the quotes arrive with
    // backslashes before them.
    EXPECT_TRUE(streams[123]->WaitFor(R"(\"action\":\"page\")")) << streams[123]->Received();
    // The neighbouring stream is watched for 500 ms after t123 got its message; a broadcast to the
    // other topics would show up here.
    EXPECT_FALSE(streams[124]->WaitFor("\"event\":\"message\"", 500ms));
}

TEST(PushCommandTest, PushRefusesAnOrderItCannotSend) {
    const std::string program = (fs::ExecutableDirectory() / "hueprint-content").string();
    // Exit code 2 marks an order refused for its arguments: no receiver, two kinds of receiver, a
    // token with a slash, which would split the topic's path, or no detail. The last order is
    // complete and gives 1, because nothing answers at that address.
    const std::pair<std::string, int> cases[] = {
        {"push --server https://127.0.0.1:1 --action page --detail daily", 2},
        {"push --server https://127.0.0.1:1 --token t --all --action page --detail daily", 2},
        {"push --server https://127.0.0.1:1 --token a/b --action page --detail daily", 2},
        {"push --server https://127.0.0.1:1 --all --action page", 2},
        {"push --server https://127.0.0.1:1 --all --action page --detail daily", 1},
    };
    for (const auto& [arguments, exitCode] : cases) {
        // std::system returns a wait status, from which WEXITSTATUS takes the exit code. A program
        // the shell cannot find gives 127 and fails either expectation.
        const int status = std::system((program + " " + arguments + " >/dev/null 2>&1").c_str());
        EXPECT_EQ(exitCode, WEXITSTATUS(status)) << arguments;
    }
}

}  // namespace
}  // namespace hp::contentserver
