/*
 * Reads a stopped game's files into one LeftFiles, which starts out as readable and empty. The
 * gallery is decoded first and the settings database checked after it, and an unreadable gallery
 * is recorded without stopping the second check. The history size is a running total for the
 * level, so a caller learns what one run added by reading before it and after it.
 */
#include "soak/SoakFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "level/GalleryCodec.h"
#include "level/LevelData.h"

namespace hp::soak {

namespace {

namespace stdfs = std::filesystem;

std::vector<std::uint8_t> ReadAll(const stdfs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ReadGallery(const stdfs::path& file, const std::string& level, LeftFiles& left) {
    left.galleryPresent = stdfs::exists(file);
    if (!left.galleryPresent) return;
    const auto decoded = level::GalleryCodec::Deserialize(ReadAll(file));
    if (!decoded.Ok()) {
        left.galleryReadable = false;
        left.problem = "gallery: " + decoded.ErrorText();
        return;
    }
    // A decode can succeed and still hold nothing; that counts as readable, with no fills and no
    // completed level.
    if (!decoded.Value()) return;
    if (const auto& completed = decoded.Value()->LevelCompleted)
        left.levelCompleted = std::find(completed->begin(), completed->end(), level) != completed->end();
    if (!decoded.Value()->LevelDataDict) return;
    if (const auto* found = decoded.Value()->LevelDataDict->Find(level); found && *found && (*found)->LevelSave)
        if (const auto& history = (*found)->LevelSave->LevelPlaybackIndex) left.history = history->size();
}

// SQLite's own integrity check, on a copy of the database and its write-ahead log.
void CheckSettings(const stdfs::path& dataDir, LeftFiles& left) {
    const stdfs::path database = dataDir / "settings.db";
    if (!stdfs::exists(database)) return;
    const stdfs::path copy = dataDir.parent_path() / (dataDir.filename().string() + "-settings-check");
    stdfs::remove_all(copy);
    stdfs::create_directories(copy);
    // Committed changes may still be only in the -wal file, and SQLite looks for it under the
    // database's own name, so the two are copied side by side with their names kept.
    for (const char* suffix : {"", "-wal"})
        if (stdfs::exists(database.string() + suffix))
            stdfs::copy_file(database.string() + suffix, copy / (std::string("settings.db") + suffix));
    sqlite3* db = nullptr;
    std::string verdict;
    if (sqlite3_open_v2((copy / "settings.db").c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        // The statement goes before the connection, because sqlite3_close refuses while one is
        // open. After a failed prepare it is null, which finalize accepts.
        sqlite3_finalize(statement);
    } else {
        verdict = sqlite3_errmsg(db);
    }
    sqlite3_close(db);
    stdfs::remove_all(copy);
    // An intact database answers with the single row "ok". A failed prepare or step leaves the
    // verdict empty, which counts as unreadable too.
    if (verdict != "ok") {
        left.settingsReadable = false;
        left.problem = "settings: " + verdict;
    }
}

}  // namespace

LeftFiles ReadLeftFiles(const stdfs::path& dataDir, const std::string& level) {
    LeftFiles left;
    ReadGallery(dataDir / "UserData" / "Gallery.save", level, left);
    CheckSettings(dataDir, left);
    if (stdfs::exists(dataDir))
        for (const auto& item : stdfs::directory_iterator(dataDir))
            if (item.path().filename().string().starts_with("settings.db.corrupt-")) ++left.corruptSettingsCopies;
    return left;
}

}  // namespace hp::soak
