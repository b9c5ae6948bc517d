// EventDelivery: takes the trackers' records into the durable EventQueue and sends them on to their
// services. Records handed to Add are written on a worker, all that arrived meanwhile in one transaction,
// so a frame never waits for the disk. Each service with an address sends its oldest records in batches
// over HTTP (the HTTP client's network thread) and removes them from the queue only once the service
// answered 2xx; a failure (no answer, an error status, a stall past the time-out) is logged and retried
// after a back-off that doubles up to a limit, and the records stay queued. A service without an address
// keeps its queue and sends nothing. Created, used and destroyed on the main thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analytics/EventQueue.h"
#include "analytics/OutgoingRecord.h"
#include "platform/net/HttpClient.h"

namespace hp::analytics {

struct DeliveryTarget {
    AnalyticsService Service = AnalyticsService::AppAnalytics;
    std::string Url;  // empty: keep the queue, send nothing
    net::HeaderList Headers;
    std::function<std::string(const std::vector<std::string>& records)> BatchBody;
};

struct DeliveryOptions {
    std::size_t BatchSize = 100;
    std::chrono::milliseconds FirstRetry{1000};
    std::chrono::milliseconds LongestRetry{std::chrono::minutes(5)};
    std::chrono::milliseconds Timeout{std::chrono::seconds(10)};
    // A collector answers a few bytes; a longer answer is cut there and counts as a failure.
    std::int64_t MaxAnswerBytes = 64 * 1024;
};

class EventDelivery : public RecordSink {
public:
    EventDelivery(std::shared_ptr<EventQueue> queue, std::shared_ptr<net::HttpClient> client,
                  std::vector<DeliveryTarget> targets, DeliveryOptions options = {});
    ~EventDelivery() override;
    EventDelivery(const EventDelivery&) = delete;
    EventDelivery& operator=(const EventDelivery&) = delete;

    void Add(OutgoingRecord record) override;

    // Starts sending; until then records are only queued.
    void Start();

    // Blocks until every record handed to Add is in the queue, for the end of the run.
    void FinishWrites();

    struct Figures {
        std::int64_t Delivered = 0;
        std::int64_t Dropped = 0;  // records the queue's capacity pushed out
        std::int64_t FailedBatches = 0;
    };
    Figures Counts() const;

private:
    // Shared with the write and send coroutines, which may outlive this object by a frame.
    struct State;
    static async::Task<void> WriteLoop(std::shared_ptr<State> state);
    static async::Task<void> SendLoop(std::shared_ptr<State> state, std::size_t index);

    std::shared_ptr<State> _state;
};

}  // namespace hp::analytics
