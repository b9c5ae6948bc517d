// SettingsStore: the game's key-value settings, kept in one SQLite database file
// (table settings(key TEXT PRIMARY KEY, kind, value)). Values are 32-bit integers, floats or texts.
//
// Every write is its own transaction in WAL mode with synchronous=NORMAL, so once a setter returns the
// value survives a crash of the game. Reads are served from an in-memory mirror that every write updates
// together with the database, so reading a counter on every tap costs a hash lookup.
//
// A database file that is damaged or unreadable is moved aside as "<name>.corrupt-<timestamp>" (with its
// -wal and -shm files), an error is logged and a fresh database is started. When no database can be used
// at all (the directory is not writable, the disk fails), the error is logged and values last for the
// process only: the game never fails to start because of its settings. A write that fails later is
// logged and kept in the mirror. Reading a key stored with another kind answers the default.
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace hp::store {

class SettingsStore {
public:
    // Opens (or creates) the database at `path`; its directory is created when missing.
    explicit SettingsStore(std::filesystem::path path);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);

    // Moves every value from the write-ahead log into the database file and syncs it, so that they no longer
    // depend on the log; for the end of the run. A failure is logged.
    void Flush();

    const std::filesystem::path& Path() const { return _path; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };

    enum class OpenOutcome { Opened, Damaged, Failed };

    void Open();
    OpenOutcome TryOpen(std::string& error);
    int LoadMirror();  // answers an SQLite code
    void CloseDatabase();
    bool MoveAside(std::filesystem::path& movedTo, std::string& error);
    void Write(std::string_view key, Value value);
    void Run(sqlite3_stmt* statement, std::string_view key);

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> _mirror;
};

}  // namespace hp::store
