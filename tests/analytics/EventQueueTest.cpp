/*
 * Checks EventQueue, which keeps outgoing records in a file, separately for each service and in
 * the order they were added. Append stores a group and reports how many old records it dropped to
 * stay within the capacity; Oldest reads without removing, and Remove takes the sequence numbers
 * that Oldest gave. An event id that is already queued is not stored again. Several tests open the
 * same path more than once, and one kills a writing process, to show what the file still holds
 * afterwards.
 */
#include "analytics/EventQueue.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace hp::analytics {
namespace {

// The service number is part of the id, as in "id-0-1" for AppAnalytics, so equal numbers in
// different services do not count as the same record.
OutgoingRecord Record(AnalyticsService service, int n) {
    return {service, "id-" + std::to_string(static_cast<int>(service)) + "-" + std::to_string(n),
            "{\"n\":" + std::to_string(n) + "}"};
}

std::vector<std::string> Ids(const std::vector<QueuedRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) ids.push_back(record.EventId);
    return ids;
}

class EventQueueTest : public ::testing::Test {
protected:
    // The caller is the sole owner, so the queue closes when the result goes away, and the next
    // call opens the same file again. The capacity holds for each service by itself.
    std::unique_ptr<EventQueue> Open(std::int64_t capacity = 1000) {
        auto queue = EventQueue::Open(path, capacity);
        EXPECT_TRUE(queue) << queue.ErrorText();
        return queue ? std::move(queue).Value() : nullptr;
    }

    test::TempDir dir;
    // Built from dir, which therefore has to be declared before it.
    std::filesystem::path path = dir.Path() / "Analytics.db";
};

TEST_F(EventQueueTest, RecordsComeBackPerServiceOldestFirstUntilRemoved) {
    auto queue = Open();
    const auto first =
        queue->Append({Record(AnalyticsService::AppAnalytics, 1), Record(AnalyticsService::Attribution, 1),
                       Record(AnalyticsService::AppAnalytics, 2)});
    ASSERT_TRUE(first.Ok()) << first.ErrorText();
    ASSERT_TRUE(queue->Append({Record(AnalyticsService::AppAnalytics, 3)}).Ok());

    auto oldest = queue->Oldest(AnalyticsService::AppAnalytics, 2);
    EXPECT_EQ((std::vector<std::string>{"id-0-1", "id-0-2"}), Ids(oldest));
    EXPECT_EQ("{\"n\":1}", oldest[0].Json);
    // Removal goes by sequence number, not by event id; record 3 was beyond the limit of 2 and
    // stays.
    ASSERT_TRUE(queue->Remove({oldest[0].Sequence, oldest[1].Sequence}));
    EXPECT_EQ((std::vector<std::string>{"id-0-3"}), Ids(queue->Oldest(AnalyticsService::AppAnalytics, 10)));
    EXPECT_EQ(1, queue->Count(AnalyticsService::Attribution));
}

TEST_F(EventQueueTest, ARecordQueuedTwiceIsKeptOnce) {
    auto queue = Open();
    ASSERT_TRUE(queue->Append({Record(AnalyticsService::ProductAnalytics, 1)}).Ok());
    // The repeat is no error: Append succeeds and the count stays at one.
    ASSERT_TRUE(queue->Append({Record(AnalyticsService::ProductAnalytics, 1)}).Ok());

    EXPECT_EQ(1, queue->Count(AnalyticsService::ProductAnalytics));
}

TEST_F(EventQueueTest, AFullServiceDropsItsOldestAndCountsThem) {
    auto queue = Open(3);
    // The oldest record of all, but of another service, so it must not be the one to make room.
    ASSERT_TRUE(queue->Append({Record(AnalyticsService::Attribution, 0)}).Ok());
    std::vector<OutgoingRecord> many;
    for (int n = 1; n <= 5; ++n) many.push_back(Record(AnalyticsService::AppAnalytics, n));
    auto result = queue->Append(many);

    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    // Five records against a capacity of 3: 1 and 2 are dropped, although they came in the same
    // Append as those that stay.
    EXPECT_EQ(2, *result);
    EXPECT_EQ((std::vector<std::string>{"id-0-3", "id-0-4", "id-0-5"}),
              Ids(queue->Oldest(AnalyticsService::AppAnalytics, 10)));
    EXPECT_EQ(1, queue->Count(AnalyticsService::Attribution)) << "another service's records are not touched";
}

TEST_F(EventQueueTest, RecordsSurviveARestart) {
    // The queue is a temporary that is closed when this statement ends, before the next one opens
    // the file.
    ASSERT_TRUE(
        Open()->Append({Record(AnalyticsService::AppAnalytics, 1), Record(AnalyticsService::AppAnalytics, 2)}).Ok());

    EXPECT_EQ((std::vector<std::string>{"id-0-1", "id-0-2"}), Ids(Open()->Oldest(AnalyticsService::AppAnalytics, 10)));
}

// A child process appends one record per transaction and tells the parent after each; the parent kills it
// with SIGKILL mid-stream. Every record the child was told was stored must be there afterwards.
TEST_F(EventQueueTest, EveryAppendThatReturnedSurvivesSigkill) {
    int report[2];
    ASSERT_EQ(0, ::pipe(report));
    // The parent has no queue open at this point; the child opens its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        auto opened = EventQueue::Open(path, 1000000);
        // The child leaves only through _exit, which runs no destructors, so it cannot clean up
        // the fixture it shares with the parent or go on with the test run.
        if (!opened) ::_exit(1);
        auto queue = std::move(opened).Value();
        for (int n = 0;; ++n) {
            if (!queue || !queue->Append({Record(AnalyticsService::ProductAnalytics, n)}).Ok()) ::_exit(1);
            char stored = 1;
            // Written only after Append has returned, so the parent can never count a record that
            // was not reported as stored.
            if (::write(report[1], &stored, 1) != 1) ::_exit(1);
        }
    }
    ::close(report[1]);
    // The parent's write end has to be closed by now: read reports the end of the pipe only when
    // no process holds that end open, and the draining loop below relies on it.
    int confirmed = 0;
    char byte = 0;
    while (confirmed < 300 && ::read(report[0], &byte, 1) == 1) ++confirmed;
    ::kill(child, SIGKILL);
    // The child is waited for before the pipe is drained. Once it is dead no further byte can
    // come, and those still in the pipe belong to stored records and are counted too.
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(report[0], &byte, 1) == 1) ++confirmed;
    ::close(report[0]);
    // True only for an end by signal. A child that failed to open or append exits with 1 and is
    // caught here.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own: it could not store";

    auto queue = Open();
    const std::int64_t kept = queue->Count(AnalyticsService::ProductAnalytics);
    EXPECT_GE(kept, confirmed);
    // If the kill falls between Append and write after 320 reports, the file holds 321 records.
    EXPECT_LE(kept, confirmed + 1) << "at most the one the child stored but could not report";
}

TEST_F(EventQueueTest, AFileThatIsNoQueueIsMovedAsideAndANewOneStarted) {
    std::ofstream(path) << "these bytes are not a database, and there are enough of them to show it";
    // Opening succeeds in spite of the foreign content, which ends up beside it as
    // "Analytics.db.corrupt".
    auto queue = Open();
    ASSERT_NE(nullptr, queue);
    EXPECT_TRUE(queue->Append({Record(AnalyticsService::AppAnalytics, 1)}).Ok());
    EXPECT_TRUE(std::filesystem::exists(path.string() + ".corrupt"));
}

}  // namespace
}  // namespace hp::analytics
