/*
 * Keeps outgoing records in one SQLite table shared by all services, ordered by a sequence number
 * that grows with each insert. Append writes a batch and trims each service to its capacity in the
 * same transaction. Oldest reads without deleting, so a caller sends what it got and then passes
 * the Sequence values to Remove. One mutex guards the connection, and each method prepares its own
 * statements and drops them before it returns.
 */
#include "analytics/EventQueue.h"

#include <sqlite3.h>

#include <system_error>

#include "platform/log/Log.h"
#include "platform/store/SqliteStatement.h"

namespace hp::analytics {

namespace {

constexpr int kBusyTimeoutMilliseconds = 2000;

// AUTOINCREMENT never hands out a used seq again, so a late Remove cannot hit a newer record. In
// WAL mode, synchronous=NORMAL keeps commits through a process crash, though a power cut may lose
// the latest ones. The index serves the per-service reads and the trim, both of which go by seq.
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS events("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " service INTEGER NOT NULL,"
    " event_id TEXT NOT NULL UNIQUE,"
    " record TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS events_by_service ON events(service, seq);";

// A NULL column gives an empty string. The pointer is fetched before the byte count, the order
// SQLite advises, and the count keeps embedded zero bytes.
std::string Text(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

sqlite3* OpenDatabase(const std::filesystem::path& path, std::string& error) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                               nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, kBusyTimeoutMilliseconds);
        code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (code == SQLITE_OK) return db;
    // The message belongs to the connection, so it is taken before the close. SQLite may hand back
    // a handle even when opening fails, which is why the close is needed here; closing null does
    // nothing.
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    sqlite3_close(db);
    return nullptr;
}

}  // namespace

Result<std::unique_ptr<EventQueue>> EventQueue::Open(const std::filesystem::path& path,
                                                     std::int64_t capacityPerService) {
    std::string error;
    if (sqlite3* db = OpenDatabase(path, error)) return std::unique_ptr<EventQueue>(new EventQueue(db, capacityPerService));
    log::Error("analytics queue {} cannot be opened ({}); it is moved aside", path.string(), error);
    std::error_code ignored;
    std::filesystem::rename(path, path.string() + ".corrupt", ignored);
    // These side files belong to the database just renamed. Left in place, they would be found
    // beside the new file of the same name.
    std::filesystem::remove(path.string() + "-wal", ignored);
    std::filesystem::remove(path.string() + "-shm", ignored);
    if (sqlite3* db = OpenDatabase(path, error)) return std::unique_ptr<EventQueue>(new EventQueue(db, capacityPerService));
    return Error{error};
}

EventQueue::EventQueue(sqlite3* db, std::int64_t capacityPerService)
    : _db(db), _capacityPerService(capacityPerService) {}

// Closing needs all statements finalised, which holds because none is kept as a member.
EventQueue::~EventQueue() { sqlite3_close(_db); }

Result<std::int64_t> EventQueue::Append(const std::vector<OutgoingRecord>& records) {
    std::lock_guard lock(_mutex);
    std::int64_t dropped = 0;
    // Reads the error text first, since the ROLLBACK replaces the connection's last error.
    auto fail = [&] {
        Error error{sqlite3_errmsg(_db)};
        sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return error;
    };
    // IMMEDIATE takes the write lock now, so waiting for another writer happens here and not
    // halfway through the batch.
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    {
        // A record already queued (the same id) is kept once.
        store::SqliteStatement insert(_db, "INSERT OR IGNORE INTO events(service, event_id, record) VALUES(?1, ?2, ?3)");
        if (!insert.Ok()) return fail();
        for (const auto& record : records) {
            sqlite3_bind_int(insert.Get(), 1, static_cast<int>(record.Service));
            // SQLITE_STATIC makes SQLite use the caller's bytes without copying; `records`
            // outlives each step, so they stay valid.
            sqlite3_bind_text(insert.Get(), 2, record.EventId.data(), static_cast<int>(record.EventId.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(insert.Get(), 3, record.Json.data(), static_cast<int>(record.Json.size()), SQLITE_STATIC);
            if (sqlite3_step(insert.Get()) != SQLITE_DONE) return fail();
            sqlite3_reset(insert.Get());
        }
        // With capacity 3 and seqs 1 to 5, the descending list skips 5, 4, 3 and yields 2, so 1
        // and 2 go. At or below capacity the subquery is NULL and nothing is deleted.
        store::SqliteStatement trim(_db,
                       "DELETE FROM events WHERE service = ?1 AND seq <= "
                       "(SELECT seq FROM events WHERE service = ?1 ORDER BY seq DESC LIMIT 1 OFFSET ?2)");
        if (!trim.Ok()) return fail();
        for (auto service : kAnalyticsServices) {
            sqlite3_bind_int(trim.Get(), 1, static_cast<int>(service));
            sqlite3_bind_int64(trim.Get(), 2, _capacityPerService);
            if (sqlite3_step(trim.Get()) != SQLITE_DONE) return fail();
            dropped += sqlite3_changes(_db);
            sqlite3_reset(trim.Get());
        }
    }
    if (sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail();
    return dropped;
}

// An empty result means nothing is queued or the query could not be prepared.
std::vector<QueuedRecord> EventQueue::Oldest(AnalyticsService service, std::size_t limit) {
    std::lock_guard lock(_mutex);
    std::vector<QueuedRecord> records;
    store::SqliteStatement select(_db, "SELECT seq, event_id, record FROM events WHERE service = ?1 ORDER BY seq LIMIT ?2");
    if (!select.Ok()) return records;
    sqlite3_bind_int(select.Get(), 1, static_cast<int>(service));
    sqlite3_bind_int64(select.Get(), 2, static_cast<sqlite3_int64>(limit));
    while (sqlite3_step(select.Get()) == SQLITE_ROW) {
        records.push_back({sqlite3_column_int64(select.Get(), 0), Text(select.Get(), 1), Text(select.Get(), 2)});
    }
    return records;
}

// All or nothing. A sequence that is no longer present still counts as success, as does an empty
// list.
bool EventQueue::Remove(const std::vector<std::int64_t>& sequences) {
    std::lock_guard lock(_mutex);
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    store::SqliteStatement remove(_db, "DELETE FROM events WHERE seq = ?1");
    bool ok = remove.Ok();
    for (std::size_t i = 0; ok && i < sequences.size(); ++i) {
        sqlite3_bind_int64(remove.Get(), 1, sequences[i]);
        ok = sqlite3_step(remove.Get()) == SQLITE_DONE;
        sqlite3_reset(remove.Get());
    }
    ok = ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    // A failed COMMIT can leave the transaction open, which would make the next BEGIN fail.
    if (!ok) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

std::int64_t EventQueue::Count(AnalyticsService service) {
    std::lock_guard lock(_mutex);
    store::SqliteStatement count(_db, "SELECT COUNT(*) FROM events WHERE service = ?1");
    if (!count.Ok()) return 0;
    sqlite3_bind_int(count.Get(), 1, static_cast<int>(service));
    return sqlite3_step(count.Get()) == SQLITE_ROW ? sqlite3_column_int64(count.Get(), 0) : 0;
}

}  // namespace hp::analytics
