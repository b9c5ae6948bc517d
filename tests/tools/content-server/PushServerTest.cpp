// Push messages end to end on one machine: the game's subscription (ntfy's subscribe protocol over the HTTP
// client) against the content server, and pushes sent the way `hueprint-content push` sends them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analytics/PushSubscription.h"
#include "content-publish/LocalAuthority.h"
#include "content-publish/PushSender.h"
#include "content-server/ContentServer.h"
#include "support/TestApp.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::contentserver {
namespace {

using namespace std::chrono_literals;

class PushServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteContent(dir.Path(), 2, 1024);
        ASSERT_EQ("", contentpublish::MakeLocalAuthority(dir.Path() / "tls", 2));
        authority = (dir.Path() / "tls" / "ca.pem").string();
        settings.PushKey = "push-secret";
        StartServer();
        client = std::make_shared<net::HttpClient>(app.driver.loop, net::HttpClientOptions{authority});
    }

    void StartServer(int port = 0) {
        ServerOptions options;
        options.ContentDir = dir.Path();
        options.Port = port;
        auto loaded = ContentCatalog::Load(dir.Path());
        ASSERT_TRUE(loaded.catalog) << loaded.error;
        auto started = ContentServer::Start(std::move(*loaded.catalog), settings, options, {});
        ASSERT_TRUE(started.server) << started.error;
        server = std::move(started.server);
    }

    contentpublish::PushSent Push(std::optional<std::string> token, const std::string& action,
                                  const std::string& detail, const std::string& key = "push-secret") {
        return contentpublish::SendPush({server->Origin(), std::move(token), action, detail, key, authority});
    }

    // A game's subscription for `token`, recording the data of each message.
    struct Subscriber {
        std::unique_ptr<analytics::PushSubscription> subscription;
        std::vector<analytics::PushData> received;
    };
    std::unique_ptr<Subscriber> Subscribe(const std::string& token) {
        auto subscriber = std::make_unique<Subscriber>();
        analytics::PushSubscriptionOptions options;
        options.FirstRetry = 100ms;
        subscriber->subscription = std::make_unique<analytics::PushSubscription>(
            client, server->Origin(), token, *app.settings,
            [raw = subscriber.get()](analytics::PushMessage message) { raw->received.push_back(message.Data); },
            options);
        subscriber->subscription->Start();
        return subscriber;
    }

    bool Received(Subscriber& subscriber, std::size_t count) {
        return app.driver.RunUntil([&] { return subscriber.received.size() >= count; });
    }

    static analytics::PushData Link(const std::string& action, const std::string& detail) {
        return {{"action", action}, {"detail", detail}};
    }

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
    EXPECT_EQ(1, game->subscription->Connections());
}

TEST_F(PushServerTest, AMessageIsDeliveredOnceAndTheNextRunResumesAfterIt) {
    ASSERT_EQ("", Push("token-1", "page", "daily").error);
    auto first = Subscribe("token-1");
    ASSERT_TRUE(Received(*first, 1));
    first.reset();
    ASSERT_EQ("", Push("token-1", "page", "myArt").error);
    auto second = Subscribe("token-1");
    ASSERT_TRUE(Received(*second, 1));
    app.driver.RunUntil([] { return false; }, 500ms);
    EXPECT_EQ(std::vector<analytics::PushData>{Link("page", "myArt")}, second->received);
}

TEST_F(PushServerTest, APushWithoutThePushKeyOrOverTheSizeIsRefusedAndNothingArrives) {
    const auto wrong = Push("token-1", "page", "daily", "guess");
    EXPECT_NE(std::string::npos, wrong.error.find("401")) << wrong.error;
    const auto large = Push("token-1", "web", "https://example.org/" + std::string(5000, 'x'));
    EXPECT_NE(std::string::npos, large.error.find("413")) << large.error;
    auto game = Subscribe("token-1");
    app.driver.RunUntil([] { return false; }, 1s);
    EXPECT_TRUE(game->received.empty());
}

TEST_F(PushServerTest, AMessageForEveryTokenReachesEachTokenThatEverSubscribed) {
    auto one = Subscribe("token-1");
    auto two = Subscribe("token-2");
    ASSERT_EQ("", Push("token-2", "page", "library").error);
    ASSERT_TRUE(Received(*two, 1)) << "token-2 has subscribed";
    two.reset();
    const auto all = Push(std::nullopt, "page", "daily");
    EXPECT_EQ(R"({"topics":2})", all.answer) << all.error;
    ASSERT_TRUE(Received(*one, 1));
    EXPECT_EQ(Link("page", "daily"), one->received[0]);
    auto again = Subscribe("token-2");
    ASSERT_TRUE(Received(*again, 1)) << "kept for the token while its game was closed";
    EXPECT_EQ(Link("page", "daily"), again->received[0]);
}

TEST_F(PushServerTest, TheSubscriptionComesBackAfterTheServerRestarts) {
    auto game = Subscribe("token-1");
    ASSERT_EQ("", Push("token-1", "page", "daily").error);
    ASSERT_TRUE(Received(*game, 1));
    const int port = server->Port();
    server.reset();
    app.driver.RunUntil([] { return false; }, 300ms);
    StartServer(port);
    ASSERT_TRUE(app.driver.RunUntil([&] { return Push("token-1", "page", "setting").error.empty(); }));
    ASSERT_TRUE(Received(*game, 2));
    EXPECT_EQ(Link("page", "setting"), game->received[1]);
    EXPECT_GE(game->subscription->Connections(), 2);
}

}  // namespace
}  // namespace hp::contentserver
