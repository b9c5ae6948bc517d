/*
 * Drives the network system against a scripted local server that can cut, pause or refuse a reply,
 * and checks both the results and the requests that reached the server. Three kinds of fetch are
 * covered: plain bytes, pictures, and packages that resume from a part file on disk. Each has its
 * own rules for retrying, and the request counts and Range headers recorded by the server make
 * those rules visible. Cancelled or paused fetches are spawned, with their outcome stored for
 * later, while the test keeps running the loop. The last test repeats a resumed download over
 * HTTPS from nginx, if that is installed.
 */
#include "content/NetworkSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "platform/async/Spawn.h"
#include "platform/codec/Image.h"
#include "platform/net/support/AwaitTask.h"
#include "platform/net/support/ScriptedServer.h"
#include "platform/net/support/TlsPeers.h"
#include "support/GlTestContext.h"
#include "support/LogCapture.h"
#include "support/TestApp.h"

namespace hp::transfer {
namespace {

using namespace std::chrono_literals;
using net::RequestResult;
using test::ScriptedServer;
using test::ServerReply;
using test::ServerRequest;

std::string Text(const fs::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

using Answer = Result<fs::Bytes, RequestFailure>;

// Success, or the result code of the last failed attempt.
RequestResult CodeOf(const Answer& answer) { return answer.Ok() ? RequestResult::Success : answer.Error().code; }
RequestResult CodeOf(const TextureRequestResult& result) {
    return result.Outcome.Ok() ? RequestResult::Success : result.Outcome.Error().code;
}

// A package-like payload whose every position is recognisable, so that a shifted or doubled part shows.
std::string Payload(std::size_t size) {
    // Writes "0,1,2,..." and cuts it to length, so Payload(5) is "0,1,2". A shorter payload is
    // always the beginning of a longer one, which the tests with two sizes have to allow for.
    std::string text;
    for (std::size_t i = 0; text.size() < size; ++i) text += std::to_string(i) + ",";
    text.resize(size);
    return text;
}

// A file that does not exist reads as an empty string, the same as an empty file.
std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 64 × 64 JPEG of noise: big enough (several kilobytes) to be cut after its first 1000 bytes.
std::string NoiseJpeg() {
    codec::Image image;
    image.width = 64;
    image.height = 64;
    image.rgba.resize(64 * 64 * 4);
    // A fixed seed gives the same picture in each run. The 32-bit state wraps on overflow, and its
    // top byte becomes the next colour value. Noise compresses badly, which keeps the JPEG large.
    std::uint32_t state = 12345;
    for (auto& byte : image.rgba) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    auto jpeg = codec::EncodeJpeg(image, 95).Value();
    return std::string(jpeg.begin(), jpeg.end());
}

// The scripted peer speaks plain HTTP, and a "http://" address would be turned into "https://". The rule
// looks for the lower-case prefix only (see the address test), and libcurl reads schemes in any case.
std::string PlainUrl(const ScriptedServer& server, const std::string& path = "/file") {
    return "HTTP://127.0.0.1:" + std::to_string(server.Port()) + path;
}

// The server drops the connection after this many bytes of the body, which the client sees as a
// connection failure.
ServerReply Cut(ServerReply reply, std::size_t after) {
    reply.CutAfter = after;
    return reply;
}

// The server sends this many bytes and then holds the connection open until the test releases it,
// so a fetch can be caught halfway.
ServerReply PausedAfter(ServerReply reply, std::size_t after) {
    reply.PauseAfter = after;
    return reply;
}

class NetworkSystemTest : public ::testing::Test {
protected:
    void SetUp() override { MakeBus(); }

    void MakeBus() {
        // The pointer is cleared first because the assignment below destroys the old bus, and the
        // old network system with it. A test calls this again when a setting has to be in place
        // before the system is built.
        network = nullptr;
        bus = std::make_unique<app::MainBus>(app.Services());
        bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        network = &bus->InitSystem(std::make_unique<NetworkSystem>());
        bus->RunFrameworkInitHooks();
    }

    template <typename T>
    T Await(async::Task<T> task) {
        return test::AwaitTask(app.driver, std::move(task));
    }

    GetRequestConfig Config(const std::string& url, int retryTimes, int timeout = 10) {
        GetRequestConfig config;
        config.SetUrl(url);
        config.RetryTimes = retryTimes;
        config.Timeout = timeout;
        return config;
    }

    // The key is added to the folder as plain text, so DownloadTemp has to end with a separator.
    // The tests find the finished copy by adding ".zip" to this path.
    std::filesystem::path PartFile(const std::string& key) const { return network->DownloadTemp() + key; }

    // Plays a part file left by an earlier download. It replaces a file of the same name, so a
    // loop can call it once per case.
    void WritePart(const std::string& key, const std::string& bytes) {
        std::filesystem::create_directories(network->DownloadTemp());
        std::ofstream(PartFile(key), std::ios::binary) << bytes;
    }

    // The part file is deleted by a task nobody awaits; waiting for the loop to go idle lets it end too.
    bool PartFileDeleted(const std::string& key) {
        return app.driver.RunUntil(
            [&] { return !std::filesystem::exists(PartFile(key)) && !app.driver.loop.HasWaiters(); });
    }

    // One entry per request in order of arrival, with "none" for a request without a Range header,
    // so a single comparison checks both the number of requests and where each one started.
    std::vector<std::string> Ranges(const ScriptedServer& server) const {
        std::vector<std::string> ranges;
        for (const auto& request : server.Requests()) ranges.push_back(request.RangeText());
        return ranges;
    }

    test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    NetworkSystem* network = nullptr;
};

TEST_F(NetworkSystemTest, AnAddressStartingWithHttpIsStoredWithHttps) {
    struct Case {
        std::string given;
        std::string stored;
    };
    const std::vector<Case> cases = {
        {"http://cdn.example/level.zip", "https://cdn.example/level.zip"},
        {"http://cdn.example/go?to=http://other.example/x", "https://cdn.example/go?to=https://other.example/x"},
        {"https://cdn.example/go?to=http://other.example/x", "https://cdn.example/go?to=http://other.example/x"},
        {"file:///data/Cache/T123", "file:///data/Cache/T123"},
        {"HTTP://cdn.example/", "HTTP://cdn.example/"},
        {"", ""},
    };
    for (const auto& c : cases) {
        GetRequestConfig config;
        config.SetUrl(c.given);
        EXPECT_EQ(config.Url(), c.stored) << "given " << c.given;
    }
}

TEST_F(NetworkSystemTest, TheByteFetchMakesAsManyAttemptsAsItsBudget) {
    // The budget is the total number of attempts here, so 3 means three requests and 0 means none.
    // Without an attempt the failure keeps its starting values, InProgress and "unknown", and
    // otherwise it describes the last reply.
    for (int budget : {3, 0}) {
        SCOPED_TRACE("RetryTimes " + std::to_string(budget));
        ScriptedServer server(
            [](const ServerRequest&, int) { return test::ErrorReply(500, "Internal Server Error", "busy"); });
        auto config = Config(PlainUrl(server), budget);
        auto bytes = Await(network->AsyncGet(config));
        ASSERT_FALSE(bytes.Ok());
        EXPECT_EQ(server.RequestCount(), static_cast<std::size_t>(budget));
        EXPECT_EQ(CodeOf(bytes), budget == 0 ? RequestResult::InProgress : RequestResult::ProtocolError);
        EXPECT_EQ(bytes.Error().message, budget == 0 ? "unknown" : "HTTP/1.1 500 Internal Server Error");
        EXPECT_EQ(bytes.Error().body, budget == 0 ? "" : "busy");
    }
}

TEST_F(NetworkSystemTest, TheByteFetchGivesTheFirstSuccessWithTheHeadersOnEveryAttempt) {
    ScriptedServer server([](const ServerRequest&, int index) {
        // The first reply breaks off after 3 of its 11 bytes. The second attempt must return the
        // whole text, without the "lau" already received in front of it.
        return index == 0 ? Cut(ServerReply{.Body = "launch data"}, 3) : ServerReply{.Body = "launch data"};
    });
    auto config = Config(PlainUrl(server), 3);
    config.Headers = {{"X-Sign", "abc"}, {"X-Client", "32"}};
    auto bytes = Await(network->AsyncGet(config));
    ASSERT_TRUE(bytes.Ok());
    EXPECT_EQ(Text(*bytes), "launch data");
    EXPECT_EQ(CodeOf(bytes), RequestResult::Success);
    ASSERT_EQ(server.RequestCount(), 2u);
    // The headers are checked on both requests, as a retry that rebuilt its request without them
    // would still get its answer from this server.
    for (const auto& request : server.Requests()) {
        EXPECT_EQ(request.Header("X-Sign").value_or("none"), "abc");
        EXPECT_EQ(request.Header("X-Client").value_or("none"), "32");
    }
}

TEST_F(NetworkSystemTest, TheImageFetchRetriesConnectionFailuresOnlyAndOnceMoreThanItsBudget) {
    struct Case {
        const char* name;
        ServerReply reply;
        std::size_t requests;
        RequestResult result;
    };
    // For pictures the budget counts the retries after the first attempt, so 3 allows four
    // requests. An HTTP error is a real answer from the server and ends the fetch after one.
    const std::vector<Case> cases = {
        {"the connection is always cut", Cut(ServerReply{.Body = "0123456789"}, 4), 4, RequestResult::ConnectionError},
        {"the server answers an error", test::ErrorReply(404, "Not Found", "gone"), 1, RequestResult::ProtocolError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer server([&](const ServerRequest&, int) { return c.reply; });
        auto config = Config(PlainUrl(server), 3);
        auto result = Await(network->AsyncGetTexture(config));
        EXPECT_EQ(server.RequestCount(), c.requests);
        EXPECT_EQ(CodeOf(result), c.result);
        EXPECT_EQ(result.Texture, nullptr);
        EXPECT_FALSE(result.RawData.has_value());
    }
}

TEST_F(NetworkSystemTest, APictureThatDoesNotDecodeIsADataProcessingError) {
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{.Body = "not a picture"}; });
    // The budget of 3 would allow retries, but the transfer itself succeeded and the same bytes
    // would fail again.
    auto config = Config(PlainUrl(server), 3);
    auto result = Await(network->AsyncGetTexture(config));
    EXPECT_EQ(CodeOf(result), RequestResult::DataProcessingError);
    EXPECT_EQ(result.Texture, nullptr);
    // The received bytes are handed over even though no texture could be made from them.
    ASSERT_TRUE(result.RawData.has_value());
    EXPECT_EQ(Text(*result.RawData), "not a picture");
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(NetworkSystemTest, ACancelledImageFetchEndsWithoutRetrying) {
    ScriptedServer server([](const ServerRequest&, int) { return PausedAfter(ServerReply{.Body = "abcdef"}, 2); });
    async::CancellationSource cancel;
    auto config = Config(PlainUrl(server), 3);
    config.CancellationToken = cancel.Token();
    test::TaskOutcome<TextureRequestResult> outcome;
    async::Spawn(test::StoreResult(network->AsyncGetTexture(config), &outcome));
    // Waits until the server is holding the reply, so the cancel hits a transfer that is under way
    // and not one that has yet to start.
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.Paused() == 1; }));

    cancel.Cancel();
    ASSERT_TRUE(app.driver.RunUntil([&] { return outcome.done; }, 2s));
    // A cancel is reported with the same code as a lost connection, which would normally be
    // retried. The single request shows that the cancel is told apart before the retry.
    EXPECT_EQ(CodeOf(*outcome.value), RequestResult::ConnectionError);
    EXPECT_EQ(outcome.value->Texture, nullptr);
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(NetworkSystemTest, AnImageFetchWhoseRangeCannotBeSatisfiedStartsAgainFromZero) {
    const std::string older = Payload(1500);
    const std::string smaller = Payload(800);
    ScriptedServer server([&](const ServerRequest& request, int index) {
        // The first attempt stalls with 1000 bytes held. The picture on the server is now only 800
        // bytes long, so a range starting at 1000 lies beyond its end.
        if (index == 0) return PausedAfter(ServerReply{.Body = older}, 1000);
        return test::ServeContent(smaller, request);
    });
    auto config = Config(PlainUrl(server), 1, 30);
    auto result = Await(network->AsyncGetTexture(config));
    // A budget of 1 allows two attempts, yet there are three requests: starting again without a
    // range happens inside the second attempt and uses up no retry.
    EXPECT_EQ(Ranges(server), (std::vector<std::string>{"none", "bytes=1000-", "none"}));
    ASSERT_TRUE(result.RawData.has_value());
    // The smaller payload is also how the older one begins, so held bytes that were wrongly kept
    // would show as extra length.
    EXPECT_TRUE(Text(*result.RawData) == smaller) << "the held bytes of the older picture are dropped";
}

TEST_F(NetworkSystemTest, EachQueueRunsOneFetchMoreThanItsLimit) {
    network->SetParallelLimits(1, 1);
    ScriptedServer server([](const ServerRequest&, int) { return PausedAfter(ServerReply{.Body = "x"}, 0); });
    std::vector<GetRequestConfig> configs(4);
    // Has its full size from the start, because every spawned task keeps a pointer to its element
    // and a growing vector would move them.
    std::vector<test::TaskOutcome<TextureRequestResult>> outcomes(4);
    for (int i = 0; i < 4; ++i) {
        configs[i] = Config(PlainUrl(server, "/thumb" + std::to_string(i)), 0);
        async::Spawn(test::StoreResult(network->AsyncGetTextureByQueue(configs[i], false), &outcomes[i]));
    }
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.Paused() == 2; }));
    // The frames give the waiting fetches the chance to start, so the count below would catch one
    // that got through too early.
    app.driver.StepFrames(10);
    EXPECT_EQ(server.RequestCount(), 2u) << "with a limit of 1 two fetches run and the others wait";
    EXPECT_EQ(network->CurrentParallelNet(), 2);

    test::TempDir files;
    std::ofstream(files.Path() / "thumb.bin") << "local";
    // The flag picks the local queue, which has a count of its own. It has to finish while the
    // network queue is full and both of its fetches are held.
    auto local = Config("file://" + (files.Path() / "thumb.bin").string(), 0);
    auto localResult = Await(network->AsyncGetTextureByQueue(local, true));
    EXPECT_EQ(Text(localResult.RawData.value_or(fs::Bytes{})), "local")
        << "the local queue does not wait for the network";
    EXPECT_EQ(network->CurrentParallelLocal(), 0);

    server.Release(1);
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.RequestCount() == 3; })) << "one ended, so one more starts";
    app.driver.StepFrames(10);
    EXPECT_EQ(server.RequestCount(), 3u) << "the admission closes the passport before the last waiter is checked";
    EXPECT_EQ(network->CurrentParallelNet(), 2);

    // Three fetches are left: two are held by the server and the fourth has still to be admitted,
    // so it can end only after one of the others has.
    server.Release(3);
    ASSERT_TRUE(app.driver.RunUntil([&] {
        return std::all_of(outcomes.begin(), outcomes.end(), [](const auto& outcome) { return outcome.done; });
    }));
    EXPECT_EQ(network->CurrentParallelNet(), 0) << "fetches that ended with an error are counted out too";
    // The body "x" is no picture, so these fetches end with a decoding error. Their places must be
    // given back as after a success, or the queue would fill up for good.
    EXPECT_EQ(CodeOf(*outcomes[3].value), RequestResult::DataProcessingError);
}

// A count below zero would let more fetches through than the limit allows.
TEST_F(NetworkSystemTest, SettingARunningCountClampsItAtZero) {
    network->SetCurrentParallelNet(-3);
    network->SetCurrentParallelLocal(-1);
    EXPECT_EQ(network->CurrentParallelNet(), 0);
    EXPECT_EQ(network->CurrentParallelLocal(), 0);
}

// For tests in which a picture is really turned into a texture, which needs a GL context. Without
// one SetUp fails and the test body does not run.
class NetworkSystemPictureTest : public NetworkSystemTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(test::SharedGlContext(&error), nullptr) << "no offscreen GL context: " << error;
        NetworkSystemTest::SetUp();
    }
};

TEST_F(NetworkSystemPictureTest, AStalledFirstAttemptGivesUpAfterThreeSecondsAndTheNextAsksForTheRest) {
    const std::string jpeg = NoiseJpeg();
    // The first reply stops after 1000 bytes, so the picture has to be clearly longer for the rest
    // to matter.
    ASSERT_GT(jpeg.size(), 2000u);
    struct Case {
        const char* name;
        bool honoursRange;
    };
    // In the second case the server answers the range request with the whole picture. Adding that
    // to the 1000 bytes already held would give a damaged file that is 1000 bytes too long, so the
    // held bytes must be dropped.
    for (const Case c : {Case{"the server sends the rest", true}, Case{"the server ignores the range", false}}) {
        SCOPED_TRACE(c.name);
        ScriptedServer server([&](const ServerRequest& request, int index) {
            if (index == 0) return PausedAfter(ServerReply{.Body = jpeg}, 1000);
            return c.honoursRange ? test::ServeContent(jpeg, request) : ServerReply{.Body = jpeg};
        });
        // The configured timeout is 30 seconds, far above the three that the first attempt is
        // expected to wait, so the elapsed time shows which of the two was used.
        auto config = Config(PlainUrl(server), 3, 30);
        config.RTConfig = app::RTConfig{0.5f, app::RenderTargetFormat::RGB565, false, 0.5f};
        auto started = std::chrono::steady_clock::now();
        auto result = Await(network->AsyncGetTexture(config));
        auto elapsed = std::chrono::steady_clock::now() - started;

        EXPECT_EQ(CodeOf(result), RequestResult::Success);
        // Allows a tenth of a second less than three seconds for differences between the clocks.
        EXPECT_GE(elapsed, 2900ms) << "the first attempt waits three seconds";
        EXPECT_LT(elapsed, 20s) << "not the configured 30 seconds";
        EXPECT_EQ(Ranges(server), (std::vector<std::string>{"none", "bytes=1000-"}));
        ASSERT_TRUE(result.RawData.has_value());
        EXPECT_EQ(result.RawData->size(), jpeg.size());
        EXPECT_TRUE(Text(*result.RawData) == jpeg) << "the kept bytes and the rest join into the picture";
        ASSERT_NE(result.Texture, nullptr);
        // The source picture is 64 pixels wide, and the configuration halves it to 32.
        EXPECT_EQ(result.Texture->Width(), 32) << "made as the render-target configuration says";
        EXPECT_EQ(result.Texture->Format(), gfx::TextureFormat::RGB565);
    }
}

TEST_F(NetworkSystemTest, AResumableDownloadContinuesFromItsPartFileAfterACut) {
    const std::string package = Payload(10000);
    ScriptedServer server([&](const ServerRequest& request, int index) {
        auto reply = test::ServeContent(package, request);
        return index == 0 ? Cut(reply, 4000) : reply;
    });
    auto first = Config(PlainUrl(server), 1, 60);
    // The key names the part file. The second config uses the same key, and that alone connects
    // the two calls.
    first.ResumeKey = "L1download";
    auto cut = Await(network->BreakpointGet(first));
    EXPECT_EQ(CodeOf(cut), RequestResult::ConnectionError);
    // The call failed, but the 4000 bytes that arrived stay on disk for the next one.
    EXPECT_EQ(ReadText(PartFile("L1download")), package.substr(0, 4000));

    auto second = Config(PlainUrl(server), 1, 60);
    second.ResumeKey = "L1download";
    auto bytes = Await(network->BreakpointGet(second));
    ASSERT_TRUE(bytes.Ok());
    EXPECT_TRUE(Text(*bytes) == package);
    // A resumable download sends a range even when it has nothing yet, as "bytes=0-". The second
    // starts at 4000, the length of the part file, since the first byte has number 0.
    EXPECT_EQ(Ranges(server), (std::vector<std::string>{"bytes=0-", "bytes=4000-"}));
    // A download that resumed also leaves the joined package beside the part file, with ".zip"
    // added. The next test shows that a fresh one does not.
    EXPECT_TRUE(ReadText(PartFile("L1download").string() + ".zip") == package);
    EXPECT_TRUE(PartFileDeleted("L1download")) << "a completed resumed download deletes its part file";
}

TEST_F(NetworkSystemTest, AFreshDownloadLeavesNoPartFileAndNoCopy) {
    ScriptedServer server([](const ServerRequest& request, int) { return test::ServeContent("package", request); });
    auto config = Config(PlainUrl(server), 1, 60);
    config.ResumeKey = "L2download";
    auto bytes = Await(network->BreakpointGet(config));
    EXPECT_EQ(Text(bytes.Ok() ? *bytes : fs::Bytes{}), "package");
    EXPECT_EQ(Ranges(server), (std::vector<std::string>{"bytes=0-"}));
    // Checked without waiting: after a fresh download the part file is already gone when the call
    // returns, while after a resumed one a separate task deletes it.
    EXPECT_FALSE(std::filesystem::exists(PartFile("L2download"))) << "no empty part file stays behind";
    EXPECT_FALSE(std::filesystem::exists(PartFile("L2download").string() + ".zip"));
}

TEST_F(NetworkSystemTest, ACancelledDownloadKeepsWhatItReceivedForTheNextCall) {
    const std::string package = Payload(8000);
    ScriptedServer server([&](const ServerRequest& request, int index) {
        auto reply = test::ServeContent(package, request);
        return index == 0 ? PausedAfter(reply, 3000) : reply;
    });
    async::CancellationSource cancel;
    auto first = Config(PlainUrl(server), 1, 60);
    first.ResumeKey = "L3download";
    first.CancellationToken = cancel.Token();
    test::TaskOutcome<Answer> outcome;
    async::Spawn(test::StoreResult(network->BreakpointGet(first), &outcome));
    // The cancel must come after the server has sent its 3000 bytes, or there might be nothing to
    // keep.
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.Paused() == 1; }));
    cancel.Cancel();
    ASSERT_TRUE(app.driver.RunUntil([&] { return outcome.done; }, 2s));
    EXPECT_EQ(CodeOf(*outcome.value), RequestResult::ConnectionError);
    // The server has sent 3000 bytes, but some may still be on their way when the cancel lands: the part
    // file keeps what had arrived, and the next call asks for the rest from there.
    const auto kept = ReadText(PartFile("L3download"));
    EXPECT_LE(kept.size(), 3000u);
    // Whatever arrived must be an unbroken beginning of the package, or the next call would
    // continue from the wrong place.
    EXPECT_EQ(kept, package.substr(0, kept.size()));

    auto second = Config(PlainUrl(server), 1, 60);
    second.ResumeKey = "L3download";
    auto bytes = Await(network->BreakpointGet(second));
    EXPECT_EQ(Ranges(server), (std::vector<std::string>{"bytes=0-", "bytes=" + std::to_string(kept.size()) + "-"}));
    EXPECT_TRUE(bytes && Text(*bytes) == package);
    // How the part file goes depends on whether the second call resumed. With nothing kept it was
    // a fresh download, which removes the file before it returns; otherwise the deletion has to be
    // waited for.
    if (kept.empty()) {
        EXPECT_FALSE(std::filesystem::exists(PartFile("L3download"))) << "a download that did not resume removes it";
    } else {
        EXPECT_TRUE(PartFileDeleted("L3download"));
    }
}

TEST_F(NetworkSystemTest, AWholeAnswerToARangeReplacesThePartFilesBytes) {
    const std::string package = Payload(6000);
    // These bytes do not occur in the package, so a single one left in the result would show.
    const std::string stale(2000, 'x');
    struct Case {
        const char* name;
        std::optional<std::size_t> cutAfter;
    };
    for (const auto& c : {Case{"complete", std::nullopt}, Case{"cut", 2500}}) {
        SCOPED_TRACE(c.name);
        WritePart("L4download", stale);
        ScriptedServer server([&](const ServerRequest&, int) {
            // Ignores the requested range and sends the package from its beginning, although the
            // client asked for byte 2000 onwards.
            ServerReply whole{.Body = package};
            whole.CutAfter = c.cutAfter;
            return whole;
        });
        auto config = Config(PlainUrl(server), 1, 60);
        config.ResumeKey = "L4download";
        auto bytes = Await(network->BreakpointGet(config));
        EXPECT_EQ(Ranges(server), (std::vector<std::string>{"bytes=2000-"}));
        if (!c.cutAfter) {
            ASSERT_TRUE(bytes.Ok());
            EXPECT_EQ(bytes->size(), package.size()) << "the body alone, not appended to the part file";
            EXPECT_TRUE(Text(*bytes) == package);
            EXPECT_TRUE(ReadText(PartFile("L4download").string() + ".zip") == package);
            EXPECT_TRUE(PartFileDeleted("L4download"));
        } else {
            EXPECT_FALSE(bytes.Ok());
            // The 2500 received bytes must be all the file holds. Appended to the stale ones they
            // would make 4500, and the next download would resume from a position that matches
            // nothing.
            EXPECT_EQ(ReadText(PartFile("L4download")), package.substr(0, 2500))
                << "the received bytes start the file, in place of the stale ones";
        }
    }
}

TEST_F(NetworkSystemTest, ARangeTheServerCannotSatisfyStartsAgainFromZero) {
    const std::string package = Payload(5000);
    // The part file is 34 bytes longer than the package, so the download asks for byte 5034
    // onwards and the server has nothing to send.
    WritePart("L5download", package + "trailing bytes of an older package");
    ScriptedServer server([&](const ServerRequest& request, int) { return test::ServeContent(package, request); });
    auto config = Config(PlainUrl(server), 1, 60);
    config.ResumeKey = "L5download";
    auto bytes = Await(network->BreakpointGet(config));
    ASSERT_TRUE(bytes.Ok()) << "the one attempt restarts instead of failing";
    EXPECT_TRUE(Text(*bytes) == package);
    // Both requests belong to the one attempt the budget allows. The refused range makes it drop
    // the old bytes and start from zero.
    EXPECT_EQ(Ranges(server),
              (std::vector<std::string>{"bytes=" + std::to_string(package.size() + 34) + "-", "bytes=0-"}));
    EXPECT_FALSE(std::filesystem::exists(PartFile("L5download"))) << "the fresh download took its part file along";
}

TEST_F(NetworkSystemTest, AnErrorPageIsNotAddedToThePartFile) {
    const std::string package = Payload(5000);
    // The held bytes are a correct beginning of the package, so they are worth keeping when the
    // server fails for a while.
    WritePart("L6download", package.substr(0, 2000));
    ScriptedServer server([](const ServerRequest&, int) { return test::ErrorReply(404, "Not Found", "no package"); });
    auto config = Config(PlainUrl(server), 2, 60);
    config.ResumeKey = "L6download";
    auto answer = Await(network->BreakpointGet(config));
    ASSERT_FALSE(answer.Ok());
    EXPECT_EQ(CodeOf(answer), RequestResult::ProtocolError);
    // The page's text goes into the failure. Written to the part file, it would end up in the
    // middle of the package on the next resume.
    EXPECT_EQ(answer.Error().body, "no package");
    // Unlike the picture fetch, a resumable download tries again after an HTTP error, and its
    // budget is the total number of attempts.
    EXPECT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(ReadText(PartFile("L6download")), package.substr(0, 2000));
}

TEST_F(NetworkSystemTest, APackageIsWrittenToItsPartFileAsItArrives) {
    const std::string package = Payload(300000);
    ScriptedServer server([&](const ServerRequest& request, int) {
        return PausedAfter(test::ServeContent(package, request), 100000);
    });
    auto config = Config(PlainUrl(server), 1, 60);
    config.ResumeKey = "L8download";
    test::TaskOutcome<Answer> outcome;
    async::Spawn(test::StoreResult(network->BreakpointGet(config), &outcome));
    ASSERT_TRUE(app.driver.RunUntil([&] {
        std::error_code ignored;
        // While the file does not exist yet, file_size reports an error and returns the largest
        // possible number, so the condition is false and the loop goes on.
        return std::filesystem::file_size(PartFile("L8download"), ignored) == 100000u;
    })) << "what the server has sent is on disk while the download runs, not held until its end";

    // The remaining 200000 bytes may follow now; until here the download could not have ended.
    server.Release();
    ASSERT_TRUE(app.driver.RunUntil([&] { return outcome.done; }));
    ASSERT_TRUE(outcome.value->Ok());
    EXPECT_TRUE(Text(**outcome.value) == package);
    EXPECT_FALSE(std::filesystem::exists(PartFile("L8download"))) << "a fresh download removes its part file";
}

TEST_F(NetworkSystemTest, APackageOverTheLimitIsRefusedAndItsPartFileRemoved) {
    const std::string package = Payload(20000);
    struct Case {
        const char* name;
        std::string kept;  // the part file before the download
        bool chunked;
    };
    // The three ways to pass the limit of 4096: a length announced in advance, 1000 bytes on disk
    // plus a rest of 19000, and a chunked reply that announces no length, so its size shows only
    // as it arrives.
    const std::vector<Case> cases = {
        {"a fresh download with a Content-Length", "", false},
        {"a resumed download whose rest passes the limit", package.substr(0, 1000), false},
        {"a chunked download", "", true},
    };
    app::AppModel::SetDebugMode(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        // Set again for each case, because the second half of the loop raises it. No new bus is
        // made, so the limit is read when a download runs.
        app.build.MaxPackageBytes = 4096;
        if (!c.kept.empty()) WritePart("L9download", c.kept);
        ScriptedServer server([&](const ServerRequest& request, int) {
            ServerReply reply = test::ServeContent(package, request);
            reply.Chunked = c.chunked;
            return reply;
        });
        auto refused = Config(PlainUrl(server), 1, 60);
        refused.ResumeKey = "L9download";
        auto answer = Await(network->BreakpointGet(refused));
        ASSERT_FALSE(answer.Ok());
        EXPECT_EQ(CodeOf(answer), RequestResult::DataProcessingError);
        EXPECT_NE(answer.ErrorText().find("limit of 4096"), std::string::npos) << answer.ErrorText();
        EXPECT_TRUE(answer.Error().body.empty());
        // The part file goes even if it held bytes from an earlier download. If it stayed, the
        // next call would resume a package that was refused.
        EXPECT_FALSE(std::filesystem::exists(PartFile("L9download")));
        EXPECT_FALSE(std::filesystem::exists(PartFile("L9download").string() + ".zip"));
        EXPECT_TRUE(log.Contains("package refused")) << log.Joined();

        // One mebibyte, well above the 20000 bytes of the package, so the same download now
        // succeeds.
        app.build.MaxPackageBytes = 1 << 20;
        auto fits = Config(PlainUrl(server), 1, 60);
        fits.ResumeKey = "L9download";
        auto bytes = Await(network->BreakpointGet(fits));
        EXPECT_TRUE(bytes && Text(*bytes) == package);
        EXPECT_EQ(Ranges(server).back(), "bytes=0-") << "the next download starts clean";
    }
    app::AppModel::ResetDebugModeForTests();
}

TEST_F(NetworkSystemTest, AnAnswerOrAPictureOverItsLimitIsRefusedWithoutRetrying) {
    app.build.MaxAnswerBytes = 4096;
    app.build.MaxThumbnailBytes = 4096;
    // At 10000 bytes the body is over both limits, and one server can serve the two kinds of
    // fetch.
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{.Body = Payload(10000)}; });

    auto answer = Await(network->AsyncGet(Config(PlainUrl(server, "/launch"), 1)));
    ASSERT_FALSE(answer.Ok());
    EXPECT_EQ(CodeOf(answer), RequestResult::DataProcessingError);
    EXPECT_TRUE(answer.Error().body.empty()) << "the body is never taken in, not even as the failure's text";

    // A budget of 3 would allow four requests for the picture. The total of two at the end leaves
    // it just one, next to the one for the answer.
    auto result = Await(network->AsyncGetTexture(Config(PlainUrl(server, "/thumb"), 3)));
    EXPECT_EQ(CodeOf(result), RequestResult::DataProcessingError);
    EXPECT_EQ(result.Texture, nullptr);
    EXPECT_FALSE(result.RawData.has_value()) << "nothing to store in the thumbnail cache";
    EXPECT_EQ(server.RequestCount(), 2u) << "a picture over the limit is not asked for again";
}

TEST_F(NetworkSystemTest, AResumableDownloadOverHttpsFromNginxUsesItsRangeSupport) {
    // The test depends on installed programs and is skipped, not failed, where one of them is
    // missing.
    if (!test::FindProgram("openssl")) GTEST_SKIP() << "openssl is not installed (scripts/install-deps)";
    if (!test::FindProgram("nginx")) GTEST_SKIP() << "nginx is not installed (scripts/install-deps)";
    test::TempDir dir;
    test::TestPki pki(dir.Path() / "pki");
    std::filesystem::create_directories(dir.Path() / "www");
    const std::string package = Payload(200000);
    test::WriteText(dir.Path() / "www" / "L7.zip", package);
    test::NginxServer nginx(dir.Path() / "nginx", dir.Path() / "www", pki.Certificate("server"), pki.Key("server"));

    // The server's certificate comes from an authority made for this test, which the client has to
    // be told about. The bus is then built again so that the network system starts with this
    // setting.
    app.build.ExtraCaBundle = pki.Authority();
    MakeBus();
    // The first 75000 of 200000 bytes are already there, so the download has to fetch the rest and
    // join the two.
    WritePart("L7download", package.substr(0, 75000));
    auto config = Config(nginx.Url("/L7.zip"), 1, 60);
    config.ResumeKey = "L7download";
    auto bytes = Await(network->BreakpointGet(config));
    ASSERT_TRUE(bytes.Ok()) << bytes.ErrorText();
    EXPECT_EQ(bytes->size(), package.size());
    EXPECT_TRUE(Text(*bytes) == package);
    // Only a resumed download leaves this copy, so it also shows that the range was used and the
    // package was not simply fetched whole.
    EXPECT_TRUE(ReadText(PartFile("L7download").string() + ".zip") == package);
}

}  // namespace
}  // namespace hp::transfer
