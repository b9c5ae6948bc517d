#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/EventTrackSystem.h"
#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/MainBus.h"
#include "content-publish/LocalAuthority.h"
#include "content-server/CollectedEventStore.h"
#include "content-server/ContentServer.h"
#include "platform/async/Spawn.h"
#include "platform/fs/ExecutableDirectory.h"
#include "platform/net/HttpClient.h"
#include "platform/net/support/AwaitTask.h"
#include "support/TestApp.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::contentserver {
namespace {

using namespace std::chrono_literals;

std::string Base64(const std::string& text) {
    std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// What the server answers a request sent as raw bytes over TCP, read until it closes (or 5 s pass).
std::string RawExchange(int port, const std::string& request, std::chrono::milliseconds pauseBeforeEnd = 0ms) {
    int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string received;
    if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        ::send(socket, request.data(), request.size(), MSG_NOSIGNAL);
        if (pauseBeforeEnd > 0ms) std::this_thread::sleep_for(pauseBeforeEnd);
        auto end = std::chrono::steady_clock::now() + 5s;
        for (;;) {
            pollfd ready{socket, POLLIN, 0};
            if (std::chrono::steady_clock::now() > end || ::poll(&ready, 1, 100) < 0) break;
            if (!(ready.revents & POLLIN)) continue;
            char chunk[4096];
            ssize_t read = ::recv(socket, chunk, sizeof chunk, 0);
            if (read <= 0) break;
            received.append(chunk, static_cast<std::size_t>(read));
        }
    }
    ::close(socket);
    return received;
}

class CollectorServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteContent(dir.Path(), 4, 1024);
        ASSERT_EQ("", contentpublish::MakeLocalAuthority(dir.Path() / "tls", 2));
        authority = (dir.Path() / "tls" / "ca.pem").string();
        settings.AppAnalyticsKey = "otlp-secret";
    }

    static ServerOptions PlainHttp(std::chrono::milliseconds headerTimeout = 10s) {
        ServerOptions options;
        options.InsecureHttp = true;
        options.HeaderTimeout = headerTimeout;
        return options;
    }

    void StartServer(ServerOptions options = {}) {
        options.ContentDir = dir.Path();
        auto loaded = ContentCatalog::Load(dir.Path());
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        auto started = ContentServer::Start(std::move(*loaded), settings, options, {});
        ASSERT_TRUE(started.Ok()) << started.ErrorText();
        server = std::move(started).Value();
    }

    int Port() const { return std::stoi(server->Origin().substr(server->Origin().rfind(':') + 1)); }

    std::vector<CollectedEvent> Stored(const CollectedEventStore::Filter& filter = {}) {
        std::vector<CollectedEvent> events;
        const Result<void> listed =
            CollectedEventStore::List(dir.Path() / CollectedEventStore::kFileName, filter,
                                      [&](const CollectedEvent& event) { events.push_back(event); });
        EXPECT_TRUE(listed.Ok()) << listed.ErrorText();
        return events;
    }

    test::TempDir dir;
    app::BuildSettings settings = test::GameSettings();
    std::string authority;
    std::unique_ptr<ContentServer> server;
};

// The game's own fan-out, pointed at the server, for one run.
class GameRun {
public:
    GameRun(test::TestApp& app, const std::string& origin, const std::string& authority) : _app(app) {
        app.build.AppAnalyticsUrl = origin + "/collect/otlp";
        app.build.AttributionUrl = origin + "/collect/attribution";
        app.build.ProductAnalyticsHost = Base64(origin + "/collect/posthog");
        app.build.ExtraCaBundle = authority;
        bus = std::make_unique<app::MainBus>(app.Services());
        bus->InitModel(std::make_unique<app::AppModel>(app.build));
        system = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        bus->AsyncInitTasks().clear();
        bus->RunFrameworkInitHooks();
        async::Spawn(system->AsyncInit());
    }

    bool Delivered(std::int64_t count) {
        return _app.driver.RunUntil([&] {
            auto figures = system->Delivery()->Counts();
            return figures.Delivered >= count;
        });
    }

    std::unique_ptr<app::MainBus> bus;
    analytics::EventTrackSystem* system = nullptr;

private:
    test::TestApp& _app;
};

TEST_F(CollectorServerTest, TheGamesEventsArriveFromEachServiceOnceAndAreListedByTheCommand) {
    test::TestApp app;
    settings = app.build;
    settings.AppAnalyticsKey = "otlp-secret";
    app.build.AppAnalyticsKey = "otlp-secret";
    StartServer();
    {
        GameRun run(app, server->Origin(), authority);
        analytics::EventTracker::ShowLibrary();
        analytics::EventTracker::ResultClickShare("lvl-1", "Library");
        // Installed and opened (product analytics) and two events for each of the three services.
        ASSERT_TRUE(run.Delivered(8)) << "delivered " << run.system->Delivery()->Counts().Delivered;
    }

    std::map<std::string, int> perService;
    CollectedEventStore::Filter shares;
    shares.Name = "share_img";
    for (const auto& event : Stored(shares)) perService[event.Service] += 1;
    EXPECT_EQ((std::map<std::string, int>{{"app-analytics", 1}, {"attribution", 1}, {"product-analytics", 1}}),
              perService);

    const std::string command = (fs::ExecutableDirectory() / "hueprint-content").string() + " events --content " +
                                dir.Path().string() + " --name share_img";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    ASSERT_TRUE(pipe);
    std::vector<nlohmann::json> lines;
    char buffer[65536];
    while (std::fgets(buffer, sizeof buffer, pipe.get())) lines.push_back(nlohmann::json::parse(buffer));
    ASSERT_EQ(3u, lines.size());
    for (const auto& line : lines) {
        EXPECT_EQ("share_img", line["name"]);
        EXPECT_TRUE(line["event"].is_object());
    }
    auto attribution = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l["service"] == "attribution"; });
    ASSERT_NE(lines.end(), attribution);
    EXPECT_EQ((nlohmann::json{{"id", "lvl-1"}, {"reason_investigation", "Library"}}), (*attribution)["event"]["event_values"]);
}

TEST_F(CollectorServerTest, ABatchSentAgainIsStoredOnce) {
    StartServer();
    test::LoopDriver driver;
    net::HttpClient client(driver.loop, {.ExtraCaBundle = authority});
    const std::string body = R"({"postbacks":[{"event_id":"same-id","event_name":"retry_img","event_time":"t"}]})";
    for (int i = 0; i < 2; ++i) {
        auto answer = test::AwaitTask(
            driver, client.Post({.Url = server->Origin() + "/collect/attribution/postbacks",
                                 .Headers = {{"Authorization", "Bearer hueprintDevKey2026abcd"}},
                                 .Timeout = 10s},
                                body));
        EXPECT_EQ(200, answer.Status) << answer.Error;
    }
    EXPECT_EQ(1u, Stored().size());
}

TEST_F(CollectorServerTest, ARequestThatCannotBeABatchIsRefusedBeforeItsBodyIsRead) {
    StartServer(PlainHttp());
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    };
    const std::vector<Case> cases = {
        {"10 MB declared", "POST /collect/otlp/v1/logs HTTP/1.1\r\nHost: x\r\nContent-Length: 10485760\r\n\r\n{", " 413 "},
        {"no length", "POST /collect/otlp/v1/logs HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n1\r\n{\r\n",
         " 411 "},
        {"a length that is no number", "POST /collect/otlp/v1/logs HTTP/1.1\r\nHost: x\r\nContent-Length: 1x\r\n\r\n",
         " 400 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string answer = RawExchange(Port(), c.request);
        EXPECT_NE(std::string::npos, answer.find(c.status)) << answer;
    }
    EXPECT_TRUE(Stored().empty());
}

TEST_F(CollectorServerTest, ABodyThatStopsShortIsCutOffAtTheRequestDeadline) {
    StartServer(PlainHttp(300ms));
    const auto started = std::chrono::steady_clock::now();
    std::string answer =
        RawExchange(Port(), "POST /collect/otlp/v1/logs HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"resource");

    EXPECT_NE(std::string::npos, answer.find(" 408 ")) << answer;
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

TEST_F(CollectorServerTest, AStoredBatchIsAnsweredAndAWrongKeyIsNot) {
    StartServer(PlainHttp());
    const std::string body =
        R"({"resourceLogs":[{"scopeLogs":[{"logRecords":[{"timeUnixNano":"1","eventName":"e",)"
        R"("attributes":[{"key":"log.record.uid","value":{"stringValue":"r1"}}]}]}]}]})";
    auto post = [&](const std::string& key) {
        return RawExchange(Port(), "POST /collect/otlp/v1/logs HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                   "Authorization: Bearer " + key + "\r\nContent-Length: " +
                                       std::to_string(body.size()) + "\r\n\r\n" + body);
    };

    EXPECT_NE(std::string::npos, post("wrong").find(" 401 "));
    EXPECT_TRUE(Stored().empty());
    EXPECT_NE(std::string::npos, post("otlp-secret").find(" 200 "));
    ASSERT_EQ(1u, Stored().size());
    EXPECT_EQ("r1", Stored()[0].Id);
}

}  // namespace
}  // namespace hp::contentserver

namespace hp::contentserver {
namespace {

TEST_F(CollectorServerTest, ConversionDataComesFromTheContentFolderAndIsOrganicOtherwise) {
    test::WriteFile(dir.Path() / "attribution.json",
                    R"({"device-1":{"af_status":"Non-organic","media_source":"video","af_adset":"set-1"}})");
    StartServer(PlainHttp());
    auto ask = [&](const std::string& target, const std::string& key) {
        std::string answer = RawExchange(Port(), "GET " + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                                                 "Authorization: Bearer " + key + "\r\n\r\n");
        return answer;
    };
    const std::string key = "hueprintDevKey2026abcd";

    std::string known = ask("/attribution?id=device-1", key);
    EXPECT_NE(std::string::npos, known.find(" 200 ")) << known;
    EXPECT_EQ(nlohmann::json::parse(R"({"af_status":"Non-organic","media_source":"video","af_adset":"set-1"})"),
              nlohmann::json::parse(known.substr(known.find("\r\n\r\n") + 4)));
    std::string unknown = ask("/attribution?id=device-2", key);
    EXPECT_EQ(nlohmann::json({{"af_status", "organic"}}),
              nlohmann::json::parse(unknown.substr(unknown.find("\r\n\r\n") + 4)));
    EXPECT_NE(std::string::npos, ask("/attribution?id=device-1", "wrong").find(" 401 "));
    EXPECT_NE(std::string::npos, ask("/attribution", key).find(" 400 "));
}

}  // namespace
}  // namespace hp::contentserver
