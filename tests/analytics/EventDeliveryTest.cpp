/*
 * Runs an EventDelivery between a real queue file in a temporary directory and a local scripted
 * HTTP server, with retry waits measured on a fake clock. Records pass from Add into the queue, go
 * out from there in batches as a JSON array by POST, and leave the queue only once the server has
 * accepted them. The tests watch both ends: Counts and the queue's own count on one side, the
 * server's requests on the other. Sending needs Start and a stepped loop, and a test that counts
 * stored records without waiting for a delivery calls FinishWrites first.
 */
#include "analytics/EventDelivery.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "platform/net/support/ScriptedServer.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"

namespace hp::analytics {
namespace {

using namespace std::chrono_literals;

constexpr auto kService = AnalyticsService::ProductAnalytics;

// Record(7) has the id "id-7" and the JSON {"n":7}. Only the JSON travels in the body, so Received
// rebuilds the id from "n"; the two formats must stay in step.
OutgoingRecord Record(int n) { return {kService, "id-" + std::to_string(n), "{\"n\":" + std::to_string(n) + "}"}; }

// Joins the records as they are, without parsing them, so each must be valid JSON itself. {"n":1}
// and {"n":2} become [{"n":1},{"n":2}], and no records become [].
std::string JsonArray(const std::vector<std::string>& records) {
    std::string body = "[";
    for (std::size_t i = 0; i < records.size(); ++i) body += (i ? "," : "") + records[i];
    return body + "]";
}

class EventDeliveryTest : public ::testing::Test {
protected:
    std::shared_ptr<EventQueue> OpenQueue(const std::string& name = "Analytics.db") {
        // The capacity is far above what these tests add, so a missing record is never one that
        // was dropped for space.
        auto opened = EventQueue::Open(dir.Path() / name, 100000);
        EXPECT_TRUE(opened) << opened.ErrorText();
        return opened ? std::move(opened).Value() : nullptr;
    }

    // Opens the named queue file and builds a delivery with one target on it. The fixture shares
    // the queue with the delivery, so a test can count records while they are being sent. Calling
    // it again with the same name continues on the same file.
    std::unique_ptr<EventDelivery> Make(std::string url, DeliveryOptions options = Fast(),
                                        const std::string& name = "Analytics.db") {
        queue = OpenQueue(name);
        DeliveryTarget target{kService, std::move(url), {{"Authorization", "Bearer key-1"}}, JsonArray};
        return std::make_unique<EventDelivery>(queue, std::make_unique<net::HttpClient>(driver.loop),
                                               std::vector<DeliveryTarget>{target}, options);
    }

    // Short waits keep the tests quick. The answer limit of 1024 bytes is what the 4096-byte reply
    // below exceeds.
    static DeliveryOptions Fast() {
        return {.BatchSize = 100, .FirstRetry = 50ms, .LongestRetry = 200ms, .Timeout = 2s, .MaxAnswerBytes = 1024};
    }

    std::string Url(const test::ScriptedServer& server) const {
        return "http://127.0.0.1:" + std::to_string(server.Port()) + "/collect";
    }

    // Every event id the server was sent, with how often.
    static std::map<std::string, int> Received(const test::ScriptedServer& server) {
        std::map<std::string, int> seen;
        for (const auto& request : server.Requests()) {
            // Parsing without exceptions gives a discarded value for a bad body, which is no array
            // and is skipped.
            auto batch = nlohmann::json::parse(request.Body, nullptr, false);
            if (!batch.is_array()) continue;
            for (const auto& record : batch) seen["id-" + std::to_string(record["n"].get<int>())] += 1;
        }
        return seen;
    }

    // Members are destroyed in reverse order, so the queue is released before the directory goes.
    test::TempDir dir;
    test::LoopDriver driver;
    std::shared_ptr<EventQueue> queue;
};

TEST_F(EventDeliveryTest, RecordsGoOutInBatchesAndLeaveTheQueueOnceAccepted) {
    test::ScriptedServer server([](const test::ServerRequest&, int) { return test::ServerReply{}; });
    auto delivery = Make(Url(server));
    delivery->Start();
    for (int n = 0; n < 250; ++n) delivery->Add(Record(n));

    // 250 records at no more than 100 a batch need at least three requests. The exact number is
    // left open, since a batch may go out before it is full.
    ASSERT_TRUE(driver.RunUntil([&] { return delivery->Counts().Delivered == 250; }));
    EXPECT_EQ(0, queue->Count(kService));
    auto received = Received(server);
    EXPECT_EQ(250u, received.size());
    for (const auto& [id, times] : received) EXPECT_EQ(1, times) << id;
    for (const auto& request : server.Requests()) {
        EXPECT_EQ("POST", request.Method);
        EXPECT_EQ("/collect", request.Target);
        EXPECT_EQ("Bearer key-1", request.Header("Authorization").value_or("none"));
        EXPECT_EQ("application/json", request.Header("Content-Type").value_or("none"));
        EXPECT_LE(nlohmann::json::parse(request.Body).size(), 100u);
    }
}

TEST_F(EventDeliveryTest, ABadAnswerKeepsTheRecordsAndTheyAreSentAgainLater) {
    struct Case {
        const char* what;
        test::ServerReply reply;
    };
    // The last three replies keep the default status, the same one that counts as accepted
    // elsewhere. They fail only because the body is cut short, too long or never completed.
    const std::vector<Case> cases = {
        {"server error", {.Status = 500, .Reason = "Internal Server Error", .Body = "oops"}},
        {"too large", {.Status = 413, .Reason = "Payload Too Large"}},
        {"cut answer", {.Body = "0123456789", .CutAfter = 3}},
        {"an answer over the size limit", {.Body = std::string(4096, 'x')}},
        {"stalled answer", {.Body = "0123456789", .PauseAfter = 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::ScriptedServer server([&](const test::ServerRequest&, int index) {
            return index == 0 ? c.reply : test::ServerReply{};
        });
        auto options = Fast();
        // Bounds the wait for the stalled answer, which ends in no other way than by the timeout.
        options.Timeout = 300ms;
        // A file for each case, so that no case starts with records of another.
        auto delivery = Make(Url(server), options, std::string(c.what) + ".db");
        delivery->Add(Record(1));
        delivery->Add(Record(2));
        // Both records are stored before sending starts, so the first batch holds both and one
        // failed batch stands for the two.
        delivery->FinishWrites();
        delivery->Start();

        ASSERT_TRUE(driver.RunUntil([&] { return delivery->Counts().FailedBatches == 1; }));
        EXPECT_EQ(2, queue->Count(kService)) << "nothing is lost on a failure";
        ASSERT_TRUE(driver.RunUntil([&] { return delivery->Counts().Delivered == 2; }));
        EXPECT_EQ(0, queue->Count(kService));
        server.Release(10);
    }
}

TEST_F(EventDeliveryTest, RetriesBackOffDoublingUpToTheLimit) {
    test::ScriptedServer server([](const test::ServerRequest&, int) {
        return test::ServerReply{.Status = 503, .Reason = "Service Unavailable"};
    });
    auto delivery = Make(Url(server));
    delivery->Add(Record(1));
    delivery->Start();

    ASSERT_TRUE(driver.RunUntil([&] { return server.Requests().size() >= 1; }));
    // With the fake clock at 16 ms a frame: tries after 0, 50, 150 (100), 350 (200), 550 (200) ms.
    const auto start = driver.clock.MonotonicNow();
    ASSERT_TRUE(driver.RunUntil([&] { return server.Requests().size() >= 5; }));
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(driver.clock.MonotonicNow() - start);
    // The four waits between five tries add up to 50 + 100 + 200 + 200 = 550 ms. The bound is
    // lower because the clock is read only after the first request was seen. Waits that stayed at
    // 50 ms would add up to just 200 ms.
    EXPECT_GE(elapsed, 500ms);
    EXPECT_EQ(1, queue->Count(kService));
}

TEST_F(EventDeliveryTest, AServiceWithoutAnAddressKeepsItsQueueAndSendsNothing) {
    auto delivery = Make("");
    delivery->Start();
    for (int n = 0; n < 5; ++n) delivery->Add(Record(n));
    // About 480 ms on the fake clock, time enough for several tries if there were an address.
    driver.StepFrames(30);
    delivery->FinishWrites();

    EXPECT_EQ(5, queue->Count(kService));
    EXPECT_EQ(0, delivery->Counts().Delivered);
}

TEST_F(EventDeliveryTest, RecordsQueuedInOneRunAreSentOnceInTheNext) {
    {
        // The block ends the first delivery before the second is made. FinishWrites is not called,
        // so the records must get stored by the time the delivery is destroyed.
        auto offline = Make("");
        for (int n = 0; n < 3; ++n) offline->Add(Record(n));
    }
    test::ScriptedServer server([](const test::ServerRequest&, int) { return test::ServerReply{}; });
    auto delivery = Make(Url(server));
    delivery->Start();

    ASSERT_TRUE(driver.RunUntil([&] { return delivery->Counts().Delivered == 3; }));
    EXPECT_EQ((std::map<std::string, int>{{"id-0", 1}, {"id-1", 1}, {"id-2", 1}}), Received(server));
}

TEST_F(EventDeliveryTest, FinishWritesReturnsOnlyOnceEveryRecordIsStored) {
    auto delivery = Make("");
    for (int n = 0; n < 50; ++n) delivery->Add(Record(n));
    delivery->FinishWrites();

    // Counts through a second queue opened on the same file, so the records must be in the file
    // and not just in the first queue's memory.
    EXPECT_EQ(50, OpenQueue()->Count(kService));
}

}  // namespace
}  // namespace hp::analytics
