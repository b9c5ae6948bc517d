#include "content-server/CollectedEventStore.h"

#include <sqlite3.h>

#include <chrono>

#include "analytics/WireTime.h"

namespace hp::contentserver {

namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS events("
    " event_id TEXT PRIMARY KEY,"
    " service TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " time TEXT NOT NULL,"
    " received TEXT NOT NULL,"
    " record TEXT NOT NULL);";

std::string Column(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

Result<std::unique_ptr<CollectedEventStore>> CollectedEventStore::Open(const std::filesystem::path& path) {
    sqlite3* db = nullptr;
    int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        code = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    }
    if (code != SQLITE_OK) {
        Error error{db ? sqlite3_errmsg(db) : sqlite3_errstr(code)};
        sqlite3_close(db);
        return error;
    }
    return std::unique_ptr<CollectedEventStore>(new CollectedEventStore(db));
}

CollectedEventStore::CollectedEventStore(sqlite3* db) : _db(db), _writer([this] { Write(); }) {}

CollectedEventStore::~CollectedEventStore() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_one();
    _writer.join();
    sqlite3_close(_db);
}

std::shared_ptr<WriteTicket> CollectedEventStore::Submit(std::vector<CollectedEvent> events) {
    auto ticket = std::make_shared<WriteTicket>();
    {
        std::lock_guard lock(_mutex);
        _queued.push_back({std::move(events), ticket});
    }
    _wake.notify_one();
    return ticket;
}

void CollectedEventStore::Write() {
    for (;;) {
        std::vector<Batch> batches;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [&] { return _stopping || !_queued.empty(); });
            if (_queued.empty()) return;
            batches.swap(_queued);
        }
        const auto outcome = StoreAll(batches) ? WriteTicket::State::Stored : WriteTicket::State::Failed;
        for (const auto& batch : batches) batch.ticket->Set(outcome);
    }
}

bool CollectedEventStore::StoreAll(const std::vector<Batch>& batches) {
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* insert = nullptr;
    bool ok = sqlite3_prepare_v2(_db,
                                 "INSERT OR IGNORE INTO events(event_id, service, name, time, received, record) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                                 -1, &insert, nullptr) == SQLITE_OK;
    const std::string received = analytics::IsoUtcText(std::chrono::system_clock::now());
    for (const auto& batch : batches) {
        for (const auto& event : batch.events) {
            if (!ok) break;
            Bind(insert, 1, event.Id);
            Bind(insert, 2, event.Service);
            Bind(insert, 3, event.Name);
            Bind(insert, 4, event.Time);
            Bind(insert, 5, received);
            Bind(insert, 6, event.Record);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ok;
}

Result<void> CollectedEventStore::List(const std::filesystem::path& path, const Filter& filter,
                                       const std::function<void(const CollectedEvent&)>& each) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        Error error{db ? sqlite3_errmsg(db) : "cannot open " + path.string()};
        sqlite3_close(db);
        return error;
    }
    sqlite3_stmt* select = nullptr;
    bool ok = sqlite3_prepare_v2(db,
                                 "SELECT event_id, service, name, time, record, received FROM events "
                                 "WHERE (?1 IS NULL OR time >= ?1) AND (?2 IS NULL OR name = ?2) ORDER BY rowid",
                                 -1, &select, nullptr) == SQLITE_OK;
    if (ok) {
        if (filter.Since) Bind(select, 1, *filter.Since);
        if (filter.Name) Bind(select, 2, *filter.Name);
        int code = SQLITE_ROW;
        while ((code = sqlite3_step(select)) == SQLITE_ROW) {
            each({Column(select, 0), Column(select, 1), Column(select, 2), Column(select, 3), Column(select, 4),
                  Column(select, 5)});
        }
        ok = code == SQLITE_DONE;
    }
    Result<void> listed;
    if (!ok) listed = Error{sqlite3_errmsg(db)};
    sqlite3_finalize(select);
    sqlite3_close(db);
    return listed;
}

}  // namespace hp::contentserver
