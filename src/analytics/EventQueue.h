// EventQueue: the durable queue of outgoing analytics records, an SQLite database in WAL mode in the data
// directory. Each Append is one transaction, so a record whose Append has returned survives a crash or a
// kill of the game; each service keeps at most its capacity of records, the oldest dropped first.
// Records leave the queue only when Remove is called after their delivery. Every call blocks on the disk
// and is meant for worker threads; calls from several threads are serialised by the queue's own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "analytics/OutgoingRecord.h"
#include "platform/Result.h"

struct sqlite3;

namespace hp::analytics {

struct QueuedRecord {
    std::int64_t Sequence = 0;
    std::string EventId;
    std::string Json;
};

class EventQueue {
public:
    // Opens or creates the database; a file that is not a usable queue is moved aside as
    // "<name>.corrupt" and a new one started. Fails, saying why, when neither works.
    static Result<std::unique_ptr<EventQueue>> Open(const std::filesystem::path& path, std::int64_t capacityPerService);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Stores the records in one transaction; answers how many older records were dropped to stay within the
    // capacity. A failure stores none of them.
    Result<std::int64_t> Append(const std::vector<OutgoingRecord>& records);

    // The oldest records of `service`, oldest first.
    std::vector<QueuedRecord> Oldest(AnalyticsService service, std::size_t limit);
    // Answers whether the records are gone.
    bool Remove(const std::vector<std::int64_t>& sequences);
    std::int64_t Count(AnalyticsService service);

private:
    EventQueue(sqlite3* db, std::int64_t capacityPerService);

    std::mutex _mutex;
    sqlite3* _db;
    const std::int64_t _capacityPerService;
};

}  // namespace hp::analytics
