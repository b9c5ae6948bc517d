// SqliteStatement: one prepared SQLite statement, finalized when it goes. Check PrepareCode() before use.
//
//   store::SqliteStatement insert(db, "INSERT INTO t(v) VALUES(?1)");
//   if (insert.PrepareCode() != SQLITE_OK) return insert.PrepareCode();
//   sqlite3_bind_int(insert.Get(), 1, 7);
#pragma once

#include <sqlite3.h>

namespace hp::store {

class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql) : _code(sqlite3_prepare_v2(db, sql, -1, &_statement, nullptr)) {}
    ~SqliteStatement() { sqlite3_finalize(_statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    int PrepareCode() const { return _code; }
    bool Ok() const { return _code == SQLITE_OK; }
    sqlite3_stmt* Get() const { return _statement; }

private:
    sqlite3_stmt* _statement = nullptr;
    int _code;
};

}  // namespace hp::store
