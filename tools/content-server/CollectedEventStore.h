// CollectedEventStore: where the collector keeps the analytics events it accepted — an SQLite database
// beside the content ("events.db"), one row per event id, so a batch sent again adds nothing. The event
// loops hand batches to Submit and never touch the disk: one writer thread stores everything queued since
// its last commit in one transaction and then marks each batch's ticket, and only then is the batch
// answered. List reads the file on its own (for `hueprint-content events`). Submit from any thread.
#pragma once

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Result.h"

struct sqlite3;

namespace hp::contentserver {

struct CollectedEvent {
    std::string Id;
    std::string Service;  // "app-analytics", "attribution", "product-analytics"
    std::string Name;
    std::string Time;     // when it happened, ISO 8601 UTC as the game wrote it
    std::string Record;   // the event as the game sent it, JSON
    std::string Received;  // when the collector stored it, ISO 8601 UTC
};

class WriteTicket {
public:
    enum class State { Pending, Stored, Failed };
    State Current() const { return _state.load(std::memory_order_acquire); }
    void Set(State state) { _state.store(state, std::memory_order_release); }

private:
    std::atomic<State> _state{State::Pending};
};

class CollectedEventStore {
public:
    static constexpr const char* kFileName = "events.db";

    static Result<std::unique_ptr<CollectedEventStore>> Open(const std::filesystem::path& path);
    // Stores what is still queued, then stops the writer.
    ~CollectedEventStore();
    CollectedEventStore(const CollectedEventStore&) = delete;
    CollectedEventStore& operator=(const CollectedEventStore&) = delete;

    std::shared_ptr<WriteTicket> Submit(std::vector<CollectedEvent> events);

    struct Filter {
        std::optional<std::string> Since;  // events that happened at or after this ISO 8601 time
        std::optional<std::string> Name;
    };
    // The stored events in the order they arrived; a failure may come after some events were listed.
    static Result<void> List(const std::filesystem::path& path, const Filter& filter,
                             const std::function<void(const CollectedEvent&)>& each);

private:
    struct Batch {
        std::vector<CollectedEvent> events;
        std::shared_ptr<WriteTicket> ticket;
    };

    explicit CollectedEventStore(sqlite3* db);
    void Write();
    bool StoreAll(const std::vector<Batch>& batches);

    sqlite3* _db;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::vector<Batch> _queued;
    bool _stopping = false;
    std::thread _writer;
};

}  // namespace hp::contentserver
