#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <limits>
#include <regex>
#include <thread>
#include <vector>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace hp::store {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The files in `dir` named like a moved-aside copy of `name`; with `companions`, their -wal and -shm too.
std::vector<std::string> MovedAside(const fs::path& dir, const std::string& name, bool companions = false) {
    const std::regex pattern(std::regex_replace(name, std::regex(R"(\.)"), R"(\.)") +
                             R"(\.corrupt-\d{8}-\d{6}(-\d+)?)" + (companions ? "(-wal|-shm)?" : ""));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        auto file = entry.path().filename().string();
        if (std::regex_match(file, pattern)) names.push_back(file);
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool LoggedError(const test::LogCapture& log, const std::string& text) {
    for (const auto& line : log.Lines())
        if (line.starts_with("error|") && line.find(text) != std::string::npos) return true;
    return false;
}

void RunSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(path.c_str(), &db));
    char* message = nullptr;
    EXPECT_EQ(SQLITE_OK, sqlite3_exec(db, sql, nullptr, nullptr, &message)) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

class SettingsStoreTest : public ::testing::Test {
protected:
    fs::path DbPath() const { return dir.Path() / "settings.db"; }
    std::unique_ptr<SettingsStore> Open() { return std::make_unique<SettingsStore>(DbPath()); }

    test::TempDir dir;
};

TEST_F(SettingsStoreTest, ValuesOfEachKindRoundTripAndSurviveReopen) {
    const std::string quoted = "it's \"quoted\"; DROP TABLE settings; --";
    const std::string unicode = "Pintura \xE2\x88\x9E \xE7\x94\xBB \xF0\x9F\x8E\xA8";
    const std::string withNul("a\0b", 3);
    auto store = std::make_unique<SettingsStore>(dir.Path() / "nested" / "deeper" / "settings.db");
    store->SetInt("max", std::numeric_limits<std::int32_t>::max());
    store->SetInt("min", std::numeric_limits<std::int32_t>::min());
    store->SetFloat("float", 0.35f);
    store->SetFloat("tiny", -1.0e-30f);
    store->SetString("quoted", quoted);
    store->SetString("unicode", unicode);
    store->SetString("nul", withNul);
    store->SetString("empty", "");

    for (int reopen = 0; reopen < 2; ++reopen) {
        SCOPED_TRACE(reopen ? "after reopening" : "same handle");
        EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), store->GetInt("max"));
        EXPECT_EQ(std::numeric_limits<std::int32_t>::min(), store->GetInt("min"));
        EXPECT_EQ(0.35f, store->GetFloat("float"));
        EXPECT_EQ(-1.0e-30f, store->GetFloat("tiny"));
        EXPECT_EQ(quoted, store->GetString("quoted"));
        EXPECT_EQ(unicode, store->GetString("unicode"));
        EXPECT_EQ(withNul, store->GetString("nul"));
        EXPECT_TRUE(store->HasKey("empty"));
        EXPECT_EQ("", store->GetString("empty", "fallback"));
        store.reset();
        store = std::make_unique<SettingsStore>(dir.Path() / "nested" / "deeper" / "settings.db");
    }
}

// Until a checkpoint the last writes live in the -wal file; after a flush the database file alone holds
// them, so a log lost with the power or left behind by a copy costs nothing.
TEST_F(SettingsStoreTest, AfterAFlushTheDatabaseFileAloneHoldsEveryValue) {
    auto store = Open();
    store->SetInt("CurrentPlayMinutes", 42);
    store->SetString("LastRunTime", "2026-03-01T08:15:00");
    store->DeleteKey("LastRunTime");
    store->SetFloat("volume", 0.5f);
    store->Flush();

    test::TempDir copy;
    fs::copy_file(DbPath(), copy.Path() / "settings.db");
    SettingsStore copied(copy.Path() / "settings.db");
    EXPECT_EQ(42, copied.GetInt("CurrentPlayMinutes"));
    EXPECT_FALSE(copied.HasKey("LastRunTime"));
    EXPECT_EQ(0.5f, copied.GetFloat("volume"));

    store->SetInt("CurrentPlayMinutes", 43);
    EXPECT_EQ(43, Open()->GetInt("CurrentPlayMinutes")) << "the store goes on writing after a flush";
}

TEST_F(SettingsStoreTest, MissingAndWrongKindReadsAnswerTheFallback) {
    auto store = Open();
    store->SetInt("int", 5);
    store->SetFloat("float", 2.5f);
    store->SetString("text", "7");
    store->SetInt("retyped", 3);
    store->SetString("retyped", "three");

    for (int reopen = 0; reopen < 2; ++reopen) {
        SCOPED_TRACE(reopen ? "after reopening" : "same handle");
        EXPECT_EQ(-1, store->GetInt("missing", -1));
        EXPECT_EQ(1.5f, store->GetFloat("missing", 1.5f));
        EXPECT_EQ("none", store->GetString("missing", "none"));
        EXPECT_FALSE(store->HasKey("missing"));

        EXPECT_EQ(-1, store->GetInt("float", -1));
        EXPECT_EQ(-1, store->GetInt("text", -1));
        EXPECT_EQ(1.5f, store->GetFloat("int", 1.5f));
        EXPECT_EQ(1.5f, store->GetFloat("text", 1.5f));
        EXPECT_EQ("none", store->GetString("int", "none"));
        EXPECT_EQ("none", store->GetString("float", "none"));

        EXPECT_EQ(-1, store->GetInt("retyped", -1));
        EXPECT_EQ("three", store->GetString("retyped"));
        store = Open();
    }
}

TEST_F(SettingsStoreTest, DeletedKeysStayDeleted) {
    auto store = Open();
    store->SetInt("IsFirstRun", 1);
    store->SetString("MediaSource", "organic");
    store->DeleteKey("IsFirstRun");
    store->DeleteKey("never stored");
    EXPECT_FALSE(store->HasKey("IsFirstRun"));
    EXPECT_EQ(0, store->GetInt("IsFirstRun"));

    store = Open();
    EXPECT_FALSE(store->HasKey("IsFirstRun"));
    EXPECT_TRUE(store->HasKey("MediaSource"));
    EXPECT_EQ("organic", store->GetString("MediaSource"));
}

struct Damage {
    const char* name;
    void (*apply)(const fs::path& path);
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

// A real settings database of several pages, closed so that everything sits in the main file.
void MakeHealthyDatabase(const fs::path& path) {
    SettingsStore store(path);
    for (int i = 0; i < 300; ++i) store.SetString("key " + std::to_string(i), std::string(100, char('a' + i % 26)));
}

const Damage kDamages[] = {
    {"garbage", [](const fs::path& path) { WriteBytes(path, "this is not a database, just some text\n"); }},
    {"truncated",
     [](const fs::path& path) {
         MakeHealthyDatabase(path);
         fs::resize_file(path, fs::file_size(path) / 2);
     }},
    {"corrupt pages",
     [](const fs::path& path) {
         MakeHealthyDatabase(path);
         auto bytes = ReadBytes(path);
         for (std::size_t i = 4096; i < 3 * 4096; ++i) bytes[i] = char(0x5A);
         WriteBytes(path, bytes);
     }},
    {"foreign schema",
     [](const fs::path& path) {
         RunSql(path, "CREATE TABLE settings(name TEXT, data BLOB); INSERT INTO settings VALUES('a', x'00');");
     }},
};

class DamagedDatabaseTest : public SettingsStoreTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedDatabaseTest, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().apply(DbPath());
    const auto damagedBytes = ReadBytes(DbPath());
    {
        test::LogCapture log;
        auto store = Open();
        EXPECT_TRUE(LoggedError(log, "moved it aside")) << log.Joined();
        EXPECT_FALSE(store->HasKey("key 1"));
        store->SetInt("SettingVibrate", 0);
    }
    auto aside = MovedAside(dir.Path(), "settings.db");
    ASSERT_EQ(1u, aside.size()) << "files moved aside";
    EXPECT_TRUE(damagedBytes == ReadBytes(dir.Path() / aside[0])) << "the moved copy differs from the damaged file";

    test::LogCapture log;
    auto store = Open();
    EXPECT_EQ(0, store->GetInt("SettingVibrate", 1));
    EXPECT_EQ("", log.Joined());
    EXPECT_EQ(1u, MovedAside(dir.Path(), "settings.db").size());
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedDatabaseTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::regex_replace(info.param.name, std::regex(" "), "_"); });

TEST_F(SettingsStoreTest, CompanionFilesAreMovedAlongWithTheDamagedDatabase) {
    const std::string garbage(3 * 4096, 'g');
    WriteBytes(DbPath(), garbage);
    WriteBytes(dir.Path() / "settings.db-wal", "old log");
    WriteBytes(dir.Path() / "settings.db-shm", "old index");
    test::LogCapture log;
    auto store = Open();
    store->SetInt("HighlightScale", 80);

    auto aside = MovedAside(dir.Path(), "settings.db", true);
    ASSERT_EQ(3u, aside.size()) << log.Joined();
    EXPECT_TRUE(garbage == ReadBytes(dir.Path() / aside[0])) << "the moved copy differs from the damaged file";
    EXPECT_EQ(aside[0] + "-shm", aside[1]);
    EXPECT_EQ(aside[0] + "-wal", aside[2]);
    EXPECT_EQ("old log", ReadBytes(dir.Path() / aside[2]));
    EXPECT_EQ(80, Open()->GetInt("HighlightScale"));
}

TEST_F(SettingsStoreTest, UnusableLocationKeepsValuesForTheRun) {
    WriteBytes(dir.Path() / "file", "a file where a directory should be");
    test::LogCapture log;
    SettingsStore store(dir.Path() / "file" / "settings.db");
    store.SetInt("CurrentPlayMinutes", 12);
    EXPECT_EQ(12, store.GetInt("CurrentPlayMinutes"));
    EXPECT_TRUE(LoggedError(log, "settings last for this run only")) << log.Joined();
}

// Holds the database's write lock from a second handle, as another process would.
class WriteLock {
public:
    explicit WriteLock(const fs::path& path) {
        sqlite3_open(path.c_str(), &_db);
        EXPECT_EQ(SQLITE_OK, sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr)) << sqlite3_errmsg(_db);
    }
    ~WriteLock() { sqlite3_close(_db); }
    void Release() { sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* _db = nullptr;
};

TEST_F(SettingsStoreTest, WriteWaitsForABrieflyHeldLock) {
    auto store = Open();
    WriteLock lock(DbPath());
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        lock.Release();
    });
    test::LogCapture log;
    store->SetInt("CurrentClickLevelCount", 4);
    releaser.join();
    EXPECT_EQ("", log.Joined());
    EXPECT_EQ(4, Open()->GetInt("CurrentClickLevelCount"));
}

TEST_F(SettingsStoreTest, FailedWriteIsLoggedAndHeldForTheRun) {
    auto store = Open();
    store->SetInt("CurrentFinishLevelCount", 1);
    WriteLock lock(DbPath());  // held past the busy timeout
    test::LogCapture log;
    store->SetInt("CurrentFinishLevelCount", 2);
    EXPECT_TRUE(LoggedError(log, "\"CurrentFinishLevelCount\"")) << log.Joined();
    EXPECT_EQ(2, store->GetInt("CurrentFinishLevelCount"));
}

}  // namespace
}  // namespace hp::store
