#include "platform/store/SettingsStore.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

#include "platform/log/Log.h"
#include "platform/store/SqliteStatement.h"

namespace hp::store {

namespace {

// Long enough to outlast a second handle's short write or checkpoint, short enough that a stuck lock
// shows up as a logged failure instead of a frozen game.
constexpr int kBusyTimeoutMilliseconds = 2000;

constexpr const char* kIntKind = "int";
constexpr const char* kFloatKind = "float";
constexpr const char* kTextKind = "text";

// Codes that say the file itself is unusable, so that a fresh database in its place is the remedy. Busy
// locks, a full disk or failing I/O say nothing about the file and must not cost the player the settings.
bool MeansDamage(int code) {
    switch (code & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
        case SQLITE_ERROR:  // a schema that is not ours: no settings table of the expected shape
            return true;
        default: return false;
    }
}

// Runs `sql` and answers the text of its first row's first column in `answer` (empty when no row).
int QueryText(sqlite3* db, const char* sql, std::string& answer) {
    store::SqliteStatement statement(db, sql);
    if (statement.PrepareCode() != SQLITE_OK) return statement.PrepareCode();
    answer.clear();
    int code = sqlite3_step(statement.Get());
    if (code == SQLITE_ROW) {
        if (auto* text = sqlite3_column_text(statement.Get(), 0)) answer = reinterpret_cast<const char*>(text);
        return SQLITE_OK;
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path path) : _path(std::move(path)) { Open(); }

SettingsStore::~SettingsStore() { CloseDatabase(); }

void SettingsStore::Open() {
    if (_path.has_parent_path()) {
        std::error_code ignored;  // a directory that cannot be made shows up as the open's own error
        std::filesystem::create_directories(_path.parent_path(), ignored);
    }
    std::string error;
    auto outcome = TryOpen(error);
    if (outcome == OpenOutcome::Damaged) {
        std::filesystem::path movedTo;
        std::string moveError;
        if (!MoveAside(movedTo, moveError)) {
            log::Error("settings: {} cannot be used ({}) nor moved aside ({}); settings last for this run only",
                       _path.string(), error, moveError);
            return;
        }
        log::Error("settings: {} cannot be used ({}); moved it aside as {} and started a fresh database",
                   _path.string(), error, movedTo.filename().string());
        outcome = TryOpen(error);
    }
    if (outcome != OpenOutcome::Opened)
        log::Error("settings: cannot open {} ({}); settings last for this run only", _path.string(), error);
}

SettingsStore::OpenOutcome SettingsStore::TryOpen(std::string& error) {
    auto fail = [&](int code) {
        error = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(code);
        CloseDatabase();
        return MeansDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Failed;
    };
    int code =
        sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) return fail(code);
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, kBusyTimeoutMilliseconds);
    // Until the file has passed the checks, closing must not checkpoint its log into it and delete the log,
    // and nothing up to the journal switch writes: a file found damaged is moved aside as it was.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::string answer;
    if ((code = QueryText(_db, "PRAGMA quick_check", answer)) != SQLITE_OK) return fail(code);
    if (answer != "ok") {
        error = "quick check: " + answer;
        CloseDatabase();
        return OpenOutcome::Damaged;
    }
    code = sqlite3_exec(_db, "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value)",
                        nullptr, nullptr, nullptr);
    if (code != SQLITE_OK) return fail(code);
    if ((code = LoadMirror()) != SQLITE_OK) return fail(code);
    code = sqlite3_prepare_v3(_db,
                              "INSERT INTO settings(key, kind, value) VALUES(?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                              -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr);
    if (code != SQLITE_OK) return fail(code);
    code = sqlite3_prepare_v3(_db, "DELETE FROM settings WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &_delete,
                              nullptr);
    if (code != SQLITE_OK) return fail(code);

    if ((code = QueryText(_db, "PRAGMA journal_mode=WAL", answer)) != SQLITE_OK) return fail(code);
    if (answer != "wal") log::Warn("settings: {} runs in journal mode \"{}\", not wal", _path.string(), answer);
    if ((code = sqlite3_exec(_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
        return fail(code);
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenOutcome::Opened;
}

int SettingsStore::LoadMirror() {
    _mirror.clear();
    store::SqliteStatement rows(_db, "SELECT key, kind, value FROM settings");
    if (rows.PrepareCode() != SQLITE_OK) return rows.PrepareCode();
    int code;
    while ((code = sqlite3_step(rows.Get())) == SQLITE_ROW) {
        auto key = ColumnText(rows.Get(), 0);
        auto kind = ColumnText(rows.Get(), 1);
        if (kind == kIntKind) {
            _mirror.emplace(std::move(key), static_cast<std::int32_t>(sqlite3_column_int(rows.Get(), 2)));
        } else if (kind == kFloatKind) {
            _mirror.emplace(std::move(key), static_cast<float>(sqlite3_column_double(rows.Get(), 2)));
        } else if (kind == kTextKind) {
            _mirror.emplace(std::move(key), ColumnText(rows.Get(), 2));
        } else {
            log::Warn("settings: ignoring \"{}\" of unknown kind \"{}\"", key, kind);
        }
    }
    if (code == SQLITE_DONE) return SQLITE_OK;
    _mirror.clear();
    return code;
}

void SettingsStore::Flush() {
    if (!_db) return;
    const int code = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (code != SQLITE_OK) log::Error("settings: flushing {} failed: {}", _path.string(), sqlite3_errmsg(_db));
}

void SettingsStore::CloseDatabase() {
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_close_v2(_db);
    _upsert = _delete = nullptr;
    _db = nullptr;
}

bool SettingsStore::MoveAside(std::filesystem::path& movedTo, std::string& error) {
    const std::string base = _path.string() + ".corrupt-" + Timestamp();
    std::error_code code;
    movedTo = base;
    for (int copy = 2; std::filesystem::exists(std::filesystem::symlink_status(movedTo)); ++copy)
        movedTo = base + "-" + std::to_string(copy);

    std::filesystem::rename(_path, movedTo, code);
    if (code) {
        error = code.message();
        return false;
    }
    // The companions go along: a stale log beside the fresh database would be replayed into it.
    for (const char* companion : {"-wal", "-shm"}) {
        std::filesystem::path from = _path.string() + companion;
        if (!std::filesystem::exists(std::filesystem::symlink_status(from))) continue;
        std::filesystem::rename(from, movedTo.string() + companion, code);
        if (code) {
            error = from.filename().string() + ": " + code.message();
            return false;
        }
    }
    return true;
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t fallback) const {
    auto found = _mirror.find(key);
    if (found == _mirror.end()) return fallback;
    auto* value = std::get_if<std::int32_t>(&found->second);
    return value ? *value : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
    auto found = _mirror.find(key);
    if (found == _mirror.end()) return fallback;
    auto* value = std::get_if<float>(&found->second);
    return value ? *value : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    auto found = _mirror.find(key);
    if (found == _mirror.end()) return std::string(fallback);
    auto* value = std::get_if<std::string>(&found->second);
    return value ? *value : std::string(fallback);
}

bool SettingsStore::HasKey(std::string_view key) const { return _mirror.find(key) != _mirror.end(); }

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Write(key, value); }

void SettingsStore::SetFloat(std::string_view key, float value) { Write(key, value); }

void SettingsStore::SetString(std::string_view key, std::string_view value) { Write(key, std::string(value)); }

void SettingsStore::DeleteKey(std::string_view key) {
    if (auto found = _mirror.find(key); found != _mirror.end()) _mirror.erase(found);
    if (!_db) return;
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    Run(_delete, key);
}

void SettingsStore::Write(std::string_view key, Value value) {
    if (_db) {
        sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (auto* number = std::get_if<std::int32_t>(&value)) {
            sqlite3_bind_text(_upsert, 2, kIntKind, -1, SQLITE_STATIC);
            sqlite3_bind_int(_upsert, 3, *number);
        } else if (auto* real = std::get_if<float>(&value)) {
            sqlite3_bind_text(_upsert, 2, kFloatKind, -1, SQLITE_STATIC);
            sqlite3_bind_double(_upsert, 3, *real);
        } else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(_upsert, 2, kTextKind, -1, SQLITE_STATIC);
            sqlite3_bind_text(_upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        }
        Run(_upsert, key);
    }
    if (auto found = _mirror.find(key); found != _mirror.end())
        found->second = std::move(value);
    else
        _mirror.emplace(std::string(key), std::move(value));
}

void SettingsStore::Run(sqlite3_stmt* statement, std::string_view key) {
    int code = sqlite3_step(statement);
    if (code != SQLITE_DONE)
        log::Error("settings: storing \"{}\" in {} failed ({}); the value holds for this run only", key, _path.string(),
                   sqlite3_errmsg(_db));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

}  // namespace hp::store
