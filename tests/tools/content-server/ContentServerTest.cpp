#include "content-server/ContentServer.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "content-publish/LocalAuthority.h"
#include "content-server/ContentApi.h"
#include "content/ApiPayloads.h"
#include "platform/fs/ExecutableDirectory.h"
#include "platform/net/HttpClient.h"
#include "platform/net/support/AwaitTask.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::contentserver {
namespace {

using namespace std::chrono_literals;
using net::RequestResult;

constexpr std::size_t kPackageSize = 4096;

// A bare TCP connection to the server on loopback, for clients that misbehave in ways libcurl will not.
class RawClient {
public:
    explicit RawClient(int port) : _socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(_socket); }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Send(std::string_view bytes) { return ::send(_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) > 0; }
    // Whether the server has neither answered nor closed: nothing to read yet.
    bool Waiting() {
        char byte = 0;
        return ::recv(_socket, &byte, 1, MSG_PEEK | MSG_DONTWAIT) < 0 && errno == EAGAIN;
    }
    // What arrives until the server closes or `limit` passes; `closed` says which.
    std::string ReceiveUntilClosed(std::chrono::milliseconds limit, bool& closed) {
        std::string received;
        auto end = std::chrono::steady_clock::now() + limit;
        closed = false;
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            pollfd ready{_socket, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return received;
            char chunk[4096];
            ssize_t read = ::recv(_socket, chunk, sizeof chunk, 0);
            if (read <= 0) {
                closed = true;
                return received;
            }
            received.append(chunk, static_cast<std::size_t>(read));
        }
    }
    // What has arrived already, without waiting.
    std::string ReceiveNow() {
        std::string received;
        char chunk[4096];
        for (ssize_t read; (read = ::recv(_socket, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;)
            received.append(chunk, static_cast<std::size_t>(read));
        return received;
    }

    bool connected = false;

private:
    int _socket;
};

class ContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteContent(dir.Path(), 12, kPackageSize);
        auto error = contentpublish::MakeLocalAuthority(dir.Path() / "tls", 2);
        ASSERT_EQ(error, "");
        authority = (dir.Path() / "tls" / "ca.pem").string();
    }

    std::unique_ptr<ContentServer> StartServer(ServerOptions options = {}) {
        options.ContentDir = dir.Path();
        auto loaded = ContentCatalog::Load(dir.Path());
        if (!loaded) throw std::runtime_error(loaded.ErrorText());
        auto started = ContentServer::Start(std::move(*loaded), settings, options,
                                            [this](std::string_view lines) {
                                                for (std::size_t end; (end = lines.find('\n')) != lines.npos;) {
                                                    accessLog.emplace_back(lines.substr(0, end));
                                                    lines.remove_prefix(end + 1);
                                                }
                                            });
        if (!started) throw std::runtime_error(started.ErrorText());
        return std::move(started).Value();
    }

    // A GET through the game's own HTTP client, trusting the local authority unless told otherwise.
    net::HttpResponse GameGet(const std::string& url, net::HeaderList headers = {}, bool trust = true,
                              std::optional<std::int64_t> rangeStart = std::nullopt) {
        net::HttpClient client(driver.loop, {.ExtraCaBundle = trust ? authority : ""});
        return test::AwaitTask(
            driver, client.Get({.Url = url, .Headers = std::move(headers), .Timeout = 20s, .RangeStart = rangeStart}));
    }

    std::string LaunchUrl(const ContentServer& server) const {
        return server.Origin() + ApiPaths::From(settings).Launch + "?" +
               test::SignedQuery({{"appInfoIdentifier", "32"}, {"lang", "enus"}}, settings);
    }

    test::TempDir dir;
    test::LoopDriver driver;
    app::BuildSettings settings = test::GameSettings();
    std::string authority;
    std::vector<std::string> accessLog;
};

TEST_F(ContentServerTest, TheGameTrustsTheServerThroughTheLocalAuthorityAndNothingElse) {
    auto server = StartServer();
    EXPECT_TRUE(server->Origin().starts_with("https://127.0.0.1:")) << server->Origin();

    auto trusted = GameGet(LaunchUrl(*server));
    ASSERT_EQ(trusted.Result, RequestResult::Success) << trusted.Error;
    EXPECT_TRUE(transfer::ParseApiLaunch(trusted.BodyText()).Ok()) << trusted.BodyText();

    auto untrusted = GameGet(LaunchUrl(*server), {}, false);
    EXPECT_EQ(untrusted.Result, RequestResult::ConnectionError);
    EXPECT_TRUE(untrusted.Body.empty());

    std::string byName = LaunchUrl(*server);
    byName.replace(byName.find("127.0.0.1"), 9, "localhost");
    auto named = GameGet(byName);
    EXPECT_EQ(named.Result, RequestResult::Success) << "the certificate names localhost too: " << named.Error;
}

TEST_F(ContentServerTest, AddressesInTheAnswersAreBuiltFromTheHostTheServerIsReachedBy) {
    auto server = StartServer();
    const std::string page = ApiPaths::From(settings).Library + "?" +
                             test::SignedQuery(test::PageParams(1, 1, 0, test::kFirstOnline), settings);
    std::string localhostOrigin = server->Origin();
    localhostOrigin.replace(localhostOrigin.find("127.0.0.1"), 9, "localhost");
    const std::string port = std::to_string(server->Port());
    struct Case {
        std::string url;
        net::HeaderList headers;
        std::string package;
    };
    const std::vector<Case> cases = {
        {server->Origin() + page, {}, "https://127.0.0.1:" + port + "/files/packages/lvl-011.zip"},
        {localhostOrigin + page, {}, "https://localhost:" + port + "/files/packages/lvl-011.zip"},
        {server->Origin() + page,
         {{"Host", "cdn.example.test"}},
         "https://cdn.example.test/files/packages/lvl-011.zip"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto answer = GameGet(c.url, c.headers);
        ASSERT_EQ(answer.Result, RequestResult::Success) << answer.Error;
        auto levels = transfer::ParseLevelList(answer.BodyText());
        ASSERT_TRUE(levels.Ok()) << levels.ErrorText();
        EXPECT_EQ(levels.Value()->at(0)->compressed_art_v2, c.package);
    }
    auto package = GameGet(cases[1].package);
    ASSERT_EQ(package.Result, RequestResult::Success) << package.Error;
    EXPECT_EQ(package.BodyText(), test::FakeBytes(kPackageSize, 11)) << "the address handed out serves the package";
}

TEST_F(ContentServerTest, FilesAnswerRangesWithTheirPartsAndTypes) {
    auto server = StartServer();
    const std::string package = server->Origin() + "/files/packages/lvl-003.zip";
    const std::string bytes = test::FakeBytes(kPackageSize, 3);
    struct Case {
        const char* range;
        long status;
        std::string body;
        const char* contentRange;  // empty: none expected
    };
    const std::vector<Case> cases = {
        {"", 200, bytes, ""},
        {"bytes=0-", 206, bytes, "bytes 0-4095/4096"},
        {"bytes=1000-", 206, bytes.substr(1000), "bytes 1000-4095/4096"},
        {"bytes=10-19", 206, bytes.substr(10, 10), "bytes 10-19/4096"},
        {"bytes=-96", 206, bytes.substr(4000), "bytes 4000-4095/4096"},
        {"bytes=-5000", 206, bytes, "bytes 0-4095/4096"},
        {"bytes=4096-", 416, "", "bytes */4096"},
        {"bytes=9000-9999", 416, "", "bytes */4096"},
        {"bytes=-0", 416, "", "bytes */4096"},
        // Ranges the server does not take are ignored and the whole file is sent.
        {"bytes=50-10", 200, bytes, ""},
        {"items=0-5", 200, bytes, ""},
        {"bytes=0-1,5-6", 200, bytes, ""},
        {"bytes=9000-,0-1", 200, bytes, ""},
        {"bytes=abc", 200, bytes, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        std::vector<std::string> headers;
        if (*c.range) headers.push_back(std::string("Range: ") + c.range);
        auto answer = test::CurlGet(package, headers, authority);
        EXPECT_EQ(answer.status, c.status) << answer.error;
        EXPECT_EQ(answer.body == c.body, true) << answer.body.size() << " bytes";
        EXPECT_EQ(answer.headers["content-range"], c.contentRange);
        if (c.status != 416) {
            EXPECT_EQ(answer.headers["content-type"], "application/zip");
        }
    }
    auto thumbnail = test::CurlGet(server->Origin() + "/files/thumbnails/lvl-003.webp", {}, authority);
    EXPECT_EQ(thumbnail.headers["content-type"], "image/webp");
    EXPECT_EQ(thumbnail.body, test::FakeBytes(300, 1003));

    auto resumed = GameGet(package, {}, true, 1000);
    EXPECT_EQ(resumed.Status, 206);
    EXPECT_EQ(resumed.BodyText(), bytes.substr(1000)) << "the game's resumed download gets the rest";

    auto api = test::CurlGet(LaunchUrl(*server), {"Range: bytes=10-"}, authority);
    EXPECT_EQ(api.status, 200) << "API answers are whole whatever the Range";
    EXPECT_TRUE(transfer::ParseApiLaunch(api.body).Ok()) << api.body;

    for (const char* hidden :
         {"/files/catalog.json", "/files/tls/server.key", "/files/../catalog.json", "/catalog.json"})
        EXPECT_EQ(test::CurlGet(server->Origin() + hidden, {}, authority).status, 404) << hidden;
}

TEST_F(ContentServerTest, ManyKeptAliveConnectionsDoNotLeaveANewOneWaiting) {
    auto server = StartServer();
    const std::string url = server->Origin() + "/files/thumbnails/lvl-000.webp";
    std::vector<CURL*> connections;
    for (int i = 0; i < 40; ++i) {
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_CAINFO, authority.c_str());
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, 3L);  // well below the idle time after which a worker is freed
        curl_easy_setopt(
            curl, CURLOPT_WRITEFUNCTION, +[](char*, size_t, size_t size, void*) { return size; });
        connections.push_back(curl);
        // Each handle keeps its own connection open after its answer.
        EXPECT_EQ(curl_easy_perform(curl), CURLE_OK) << "connection " << i;
    }
    for (CURL* curl : connections) curl_easy_cleanup(curl);
}

TEST_F(ContentServerTest, ClientsDrippingTheirHeadsHoldNoOneElseUpAndAreCutOffAtTheirDeadline) {
    ServerOptions options;
    options.InsecureHttp = true;
    options.HeaderTimeout = 1500ms;
    auto server = StartServer(options);
    const std::string head = "GET /files/thumbnails/lvl-000.webp HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    std::vector<std::unique_ptr<RawClient>> drippers;
    for (int i = 0; i < 80; ++i) {
        drippers.push_back(std::make_unique<RawClient>(server->Port()));
        ASSERT_TRUE(drippers.back()->connected);
    }
    const auto started = std::chrono::steady_clock::now();
    std::atomic<bool> dripping{true};
    std::thread drip([&] {
        for (std::size_t sent = 0; dripping; ++sent) {
            for (auto& dripper : drippers) dripper->Send(std::string(1, sent < head.size() ? head[sent] : 'a'));
            std::this_thread::sleep_for(100ms);
        }
    });

    std::this_thread::sleep_for(300ms);
    auto honest = test::CurlGet(server->Origin() + "/files/thumbnails/lvl-001.webp");
    const auto answeredAfter = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(honest.status, 200) << honest.error;
    EXPECT_EQ(honest.body, test::FakeBytes(300, 1001));
    EXPECT_LT(answeredAfter, options.HeaderTimeout) << "answered while the drippers still had time";
    int waiting = 0;
    for (auto& dripper : drippers) waiting += dripper->Waiting();
    EXPECT_EQ(waiting, 80) << "every dripper was still connected when the honest client was answered";

    for (auto& dripper : drippers) {
        bool closed = false;
        std::string answer = dripper->ReceiveUntilClosed(3s, closed);
        EXPECT_TRUE(closed) << "a dripper is closed once its deadline has passed, however it keeps sending";
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 408 Request Timeout\r\n")) << answer;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - started, options.HeaderTimeout);
    dripping = false;
    drip.join();
}

TEST_F(ContentServerTest, AKeptAliveConnectionOutlivesTheHeadDeadlineOfItsFirstRequest) {
    ServerOptions options;
    options.InsecureHttp = true;
    options.HeaderTimeout = 500ms;
    auto server = StartServer(options);
    RawClient client(server->Port());
    ASSERT_TRUE(client.connected);
    const std::string request = "GET /files/thumbnails/lvl-000.webp HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    auto answered = [&] {
        bool closed = false;
        std::string answer;
        for (auto end = std::chrono::steady_clock::now() + 5s;
             answer.find(test::FakeBytes(300, 1000)) == std::string::npos && std::chrono::steady_clock::now() < end;)
            answer += client.ReceiveUntilClosed(100ms, closed);
        return answer.starts_with("HTTP/1.1 200 OK\r\n") && !closed;
    };
    ASSERT_TRUE(client.Send(request));
    EXPECT_TRUE(answered());
    // Past the first head's deadline, well within the kept-alive wait that replaced it.
    std::this_thread::sleep_for(1200ms);
    EXPECT_TRUE(client.Waiting()) << "the connection is still open";
    ASSERT_TRUE(client.Send(request));
    EXPECT_TRUE(answered()) << "the same connection carries the next request";
}

TEST_F(ContentServerTest, AnEndlessHeadIsRefusedAndCostsBoundedMemory) {
    ServerOptions options;
    options.InsecureHttp = true;
    auto server = StartServer(options);
    RawClient client(server->Port());
    ASSERT_TRUE(client.connected);
    const std::size_t heapBefore = mallinfo2().uordblks;
    std::size_t largestHeap = heapBefore;
    const std::string filler(64 * 1024, 'a');
    std::string answer;
    std::size_t sent = 0;
    client.Send("GET /files/thumbnails/lvl-000.webp HTTP/1.1\r\nX-Endless: ");
    for (; sent < 256 * filler.size() && answer.empty(); sent += filler.size()) {
        if (!client.Send(filler)) break;
        answer = client.ReceiveNow();
        largestHeap = std::max(largestHeap, mallinfo2().uordblks);
    }
    bool closed = false;
    answer += client.ReceiveUntilClosed(3s, closed);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 431 Request Header Fields Too Large\r\n")) << answer;
    EXPECT_TRUE(closed);
    EXPECT_LT(sent, 64 * filler.size()) << "the server stops reading soon after the head passes its limit";
    EXPECT_LT(largestHeap - heapBefore, 2u << 20) << "bytes of heap taken while " << sent << " bytes were sent";
}

TEST_F(ContentServerTest, PlainHttpToTheTlsPortIsAnswered400) {
    auto server = StartServer();
    std::string plain = server->Origin();
    plain.replace(0, 5, "http");
    auto answer = test::CurlGet(plain + "/files/thumbnails/lvl-000.webp");
    EXPECT_EQ(answer.status, 400) << answer.error;
    EXPECT_NE(answer.body.find("https://"), std::string::npos) << answer.body;
    EXPECT_EQ(GameGet(server->Origin() + "/files/thumbnails/lvl-000.webp").Status, 200) << "TLS still works";
}

TEST_F(ContentServerTest, PipelinedRequestsAreAnsweredInOrder) {
    ServerOptions options;
    options.InsecureHttp = true;
    auto server = StartServer(options);
    RawClient client(server->Port());
    ASSERT_TRUE(client.connected);
    client.Send(
        "GET /files/thumbnails/lvl-000.webp HTTP/1.1\r\nHost: a\r\n\r\n"
        "HEAD /files/thumbnails/lvl-001.webp HTTP/1.1\r\nHost: a\r\n\r\n"
        "GET /files/thumbnails/lvl-002.webp HTTP/1.1\r\nHost: a\r\nRange: bytes=0-9\r\nConnection: close\r\n\r\n");
    bool closed = false;
    std::string answers = client.ReceiveUntilClosed(3s, closed);
    EXPECT_TRUE(closed);
    const std::string first =
        "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nContent-Length: 300\r\n"
        "Content-Type: image/webp\r\nKeep-Alive: timeout=5, max=1000\r\n\r\n" +
        test::FakeBytes(300, 1000);
    const std::string second =
        "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nContent-Length: 300\r\n"
        "Content-Type: image/webp\r\nKeep-Alive: timeout=5, max=1000\r\n\r\n";
    const std::string third =
        "HTTP/1.1 206 Partial Content\r\nAccept-Ranges: bytes\r\nConnection: close\r\n"
        "Content-Length: 10\r\nContent-Range: bytes 0-9/300\r\nContent-Type: image/webp\r\n\r\n" +
        test::FakeBytes(10, 1002);
    EXPECT_EQ(answers == first + second + third, true) << answers.size() << " bytes: " << answers.substr(0, 400);
}

TEST_F(ContentServerTest, AFailRateOfOneAnswersEveryRequest503) {
    ServerOptions options;
    options.FailRate = 1;
    auto server = StartServer(options);
    auto api = GameGet(LaunchUrl(*server));
    EXPECT_EQ(api.Result, RequestResult::ProtocolError);
    EXPECT_EQ(api.Status, 503);
    EXPECT_EQ(GameGet(server->Origin() + "/files/packages/lvl-000.zip").Status, 503);
}

TEST_F(ContentServerTest, TheLatencyHoldsBackEveryAnswer) {
    ServerOptions options;
    options.Latency = 300ms;
    auto server = StartServer(options);
    auto started = std::chrono::steady_clock::now();
    auto answer = GameGet(server->Origin() + "/files/packages/lvl-000.zip");
    EXPECT_EQ(answer.Result, RequestResult::Success) << answer.Error;
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

TEST_F(ContentServerTest, PlainHttpOnlyWhenAskedAndThenItsAddressesArePlainToo) {
    ServerOptions options;
    options.InsecureHttp = true;
    auto server = StartServer(options);
    EXPECT_TRUE(server->Origin().starts_with("http://127.0.0.1:")) << server->Origin();
    auto answer = test::CurlGet(server->Origin() + ApiPaths::From(settings).Level + "?" +
                                test::SignedQuery({{"appInfoIdentifier", "32"}, {"paint_stamp", "lvl-001"}}, settings));
    ASSERT_EQ(answer.status, 200) << answer.error;
    EXPECT_EQ(transfer::ParseLibraryLevel(answer.body).Value()->image512_link,
              "http://127.0.0.1:" + std::to_string(server->Port()) + "/files/thumbnails/lvl-001.webp");
}

TEST_F(ContentServerTest, TheServerRefusesToStartWithoutAUsableCertificate) {
    auto loaded = ContentCatalog::Load(dir.Path());
    ServerOptions options;
    options.ContentDir = dir.Path();
    options.Certificate = dir.Path() / "tls" / "missing.pem";
    options.Key = dir.Path() / "tls" / "server.key";
    auto missing = ContentServer::Start(*loaded, settings, options, {});
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.ErrorText().find("cannot read " + options.Certificate.string()), std::string::npos)
        << missing.ErrorText();

    options.Certificate = dir.Path() / "tls" / "ca.pem";  // a certificate that does not belong to the key
    auto mismatched = ContentServer::Start(*loaded, settings, options, {});
    ASSERT_FALSE(mismatched.Ok());
    EXPECT_NE(mismatched.ErrorText().find("cannot use the certificate"), std::string::npos) << mismatched.ErrorText();
}

class ServerProgramTest : public ContentServerTest {
protected:
    std::string Program() const { return (fs::ExecutableDirectory() / "hueprint-content-server").string(); }
    std::string Config() const { return std::string(HP_SOURCE_DIR) + "/config/hueprint.json"; }
};

TEST_F(ServerProgramTest, TheFirstLineSaysWhereItListensAndTheAccessLogTakesALinePerRequest) {
    const auto log = dir.Path() / "access.log";
    test::BackgroundProgram program({Program(), "--content", dir.Path().string(), "--port", "0", "--config", Config(),
                                     "--access-log", log.string()},
                                    dir.Path() / "server.out");
    const std::string first = program.FirstLine();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(first, match, std::regex("listening on (https://127\\.0\\.0\\.1:[0-9]+)")))
        << program.Output();
    const std::string origin = match[1];

    auto answer = GameGet(origin + "/files/thumbnails/lvl-002.webp");
    EXPECT_EQ(answer.Result, RequestResult::Success) << answer.Error;
    auto refused = test::CurlGet(origin + ApiPaths::From(settings).Daily + "?maxCount=50", {}, authority);
    EXPECT_EQ(refused.status, 403);

    program.Terminate();
    ASSERT_TRUE(program.WaitForExit(5s)) << "SIGTERM stops the server";
    EXPECT_TRUE(WIFEXITED(program.ExitStatus()) && WEXITSTATUS(program.ExitStatus()) == 0) << program.ExitStatus();
    EXPECT_EQ(program.Output(), first + "\n") << "requests go to the access log, not to the output";
    std::ifstream file(log);
    const std::string lines((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find("127.0.0.1 \"GET /files/thumbnails/lvl-002.webp\" 200 300\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\"GET " + ApiPaths::From(settings).Daily + "?maxCount=50\" 403"), std::string::npos)
        << lines;
}

TEST_F(ServerProgramTest, BadArgumentsAndContentSayWhatIsWrong) {
    test::WriteFile(dir.Path() / "broken" / "catalog.json", "{}");
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    const std::vector<Case> cases = {
        {{"--port", "0"}, 2, "--content DIR is required"},
        {{"--content", dir.Path().string(), "--fail-rate", "2"}, 2, "--fail-rate must be a number from 0 to 1"},
        {{"--content", dir.Path().string(), "--port", "70000"}, 2, "--port must be 0 to 65535"},
        {{"--content", dir.Path().string(), "--frobnicate"}, 2, "unknown argument --frobnicate"},
        {{"--content", dir.Path().string(), "--cert", "x.pem"}, 2, "--cert and --key go together"},
        {{"--content", (dir.Path() / "broken").string(), "--port", "0"}, 1, "\"categories\" must be an array"},
        {{"--content", dir.Path().string(), "--port", "0", "--key", "none.key", "--cert", "none.pem"},
         1,
         "cannot read none.pem"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.message);
        std::vector<std::string> arguments{Program(), "--config", Config()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        test::BackgroundProgram program(arguments, dir.Path() / ("bad-" + std::to_string(i) + ".out"));
        ASSERT_TRUE(program.WaitForExit(10s));
        EXPECT_TRUE(WIFEXITED(program.ExitStatus()));
        EXPECT_EQ(WEXITSTATUS(program.ExitStatus()), c.status);
        EXPECT_NE(program.Output().find(c.message), std::string::npos) << program.Output();
    }
}

}  // namespace
}  // namespace hp::contentserver
