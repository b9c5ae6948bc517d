#include "analytics/EventDelivery.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "platform/async/Cancellation.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/log/Log.h"

namespace hp::analytics {

namespace {

// A queue write that fails (a full disk) is tried again after this long, with its records kept in memory.
constexpr std::chrono::milliseconds kWriteRetry{1000};

}  // namespace

struct EventDelivery::State {
    std::shared_ptr<EventQueue> queue;
    std::shared_ptr<net::HttpClient> client;
    std::vector<DeliveryTarget> targets;
    DeliveryOptions options;
    async::CancellationSource cancellation;

    std::vector<OutgoingRecord> pending;
    bool writing = false;
    // Workers still inside Append; the end of the run waits for them.
    std::atomic<int> appendsInFlight{0};
    std::vector<bool> written;  // per target: records reached the queue since its sender last looked
    bool stopped = false;
    Figures figures;

    void Stored(const std::vector<OutgoingRecord>& records, std::int64_t dropped) {
        if (dropped > 0) {
            figures.Dropped += dropped;
            log::Warn("analytics queue full: the {} oldest events were dropped ({} in all)", dropped, figures.Dropped);
        }
        for (std::size_t i = 0; i < targets.size(); ++i) {
            for (const auto& record : records) {
                if (record.Service == targets[i].Service) written[i] = true;
            }
        }
    }
};

async::Task<void> EventDelivery::WriteLoop(std::shared_ptr<State> state) {
    while (!state->pending.empty() && !state->stopped) {
        auto batch = std::make_shared<std::vector<OutgoingRecord>>(std::move(state->pending));
        state->pending.clear();
        state->appendsInFlight += 1;
        auto job = [state, batch] {
            auto result = state->queue->Append(*batch);
            state->appendsInFlight -= 1;
            return result;
        };
        Result<std::int64_t> result = co_await async::OnWorker(std::move(job));
        if (result) {
            state->Stored(*batch, *result);
            continue;
        }
        log::Error("analytics queue: {} events could not be stored ({}); trying again", batch->size(),
                   result.ErrorText());
        state->pending.insert(state->pending.begin(), batch->begin(), batch->end());
        co_await async::Delay(kWriteRetry);
    }
    state->writing = false;
}

async::Task<void> EventDelivery::SendLoop(std::shared_ptr<State> state, std::size_t index) {
    const DeliveryTarget& target = state->targets[index];
    auto retry = state->options.FirstRetry;
    while (!state->stopped) {
        state->written[index] = false;
        auto read = [state, service = target.Service] { return state->queue->Oldest(service, state->options.BatchSize); };
        std::vector<QueuedRecord> batch = co_await async::OnWorker(std::move(read));
        if (state->stopped) break;
        if (batch.empty()) {
            // Built apart from the co_await: GCC 12 destroys twice a capturing lambda made inside one.
            std::function<bool()> written = [state, index] { return state->stopped || state->written[index]; };
            co_await async::WaitUntil(std::move(written));
            continue;
        }
        std::vector<std::string> records;
        std::vector<std::int64_t> sequences;
        for (auto& record : batch) {
            records.push_back(std::move(record.Json));
            sequences.push_back(record.Sequence);
        }
        net::HttpRequest request{.Url = target.Url, .Headers = target.Headers, .Timeout = state->options.Timeout};
        request.Headers.emplace_back("Content-Type", "application/json");
        request.Cancellation = state->cancellation.Token();
        request.MaxBodyBytes = state->options.MaxAnswerBytes;
        std::string body = target.BatchBody(records);
        net::HttpResponse response = co_await state->client->Post(std::move(request), std::move(body));
        if (state->stopped) break;
        if (response.Result == net::RequestResult::Success && response.Status / 100 == 2) {
            auto remove = [state, sequences] { return state->queue->Remove(sequences); };
            const bool removed = co_await async::OnWorker(std::move(remove));
            if (removed) state->figures.Delivered += static_cast<std::int64_t>(sequences.size());
            retry = state->options.FirstRetry;
            continue;
        }
        state->figures.FailedBatches += 1;
        log::Warn("analytics: {} events for {} were not delivered ({}); they stay queued, next try in {} ms",
                  sequences.size(), ServiceName(target.Service), response.Error, retry.count());
        co_await async::Delay(retry);
        retry = std::min(retry * 2, state->options.LongestRetry);
    }
}

EventDelivery::EventDelivery(std::shared_ptr<EventQueue> queue, std::shared_ptr<net::HttpClient> client,
                             std::vector<DeliveryTarget> targets, DeliveryOptions options)
    : _state(std::make_shared<State>()) {
    _state->queue = std::move(queue);
    _state->client = std::move(client);
    _state->targets = std::move(targets);
    _state->options = options;
    _state->written.assign(_state->targets.size(), false);
}

EventDelivery::~EventDelivery() {
    FinishWrites();
    _state->stopped = true;
    _state->cancellation.Cancel();
}

void EventDelivery::Add(OutgoingRecord record) {
    _state->pending.push_back(std::move(record));
    if (std::exchange(_state->writing, true)) return;
    async::Spawn(WriteLoop(_state), "analytics queue write");
}

void EventDelivery::Start() {
    for (std::size_t i = 0; i < _state->targets.size(); ++i) {
        if (_state->targets[i].Url.empty()) continue;
        async::Spawn(SendLoop(_state, i), "analytics delivery");
    }
}

void EventDelivery::FinishWrites() {
    if (!_state->pending.empty()) {
        auto records = std::move(_state->pending);
        _state->pending.clear();
        auto result = _state->queue->Append(records);
        if (result) {
            _state->Stored(records, *result);
        } else {
            log::Error("analytics queue: {} events could not be stored at the end of the run ({})", records.size(),
                       result.ErrorText());
        }
    }
    while (_state->appendsInFlight > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

EventDelivery::Figures EventDelivery::Counts() const { return _state->figures; }

}  // namespace hp::analytics
