/*
 * Keeps server answers and thumbnails as files named by the hash of their key, and tracks the
 * thumbnails in an index that is loaded at start and saved periodically. Lookups for thumbnails
 * consult the index or the packaged offline content, and fall back to the original address. Both
 * kinds of file are written through SaveCacheFile. The work on offline content goes through one
 * OfflineContent object, and loaded textures are handed to a separate bound.
 */
#include "content/CacheSystem.h"

#include <filesystem>
#include <utility>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/MainBus.h"
#include "app/ScheduleTask.h"
#include "content/KeyHash.h"
#include "content/OfflineContent.h"
#include "content/ThumbnailItem.h"
#include "content/ThumbnailTextureBound.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"

namespace hp::transfer {

// Defined here because the header only forward-declares OfflineContent, and destroying the
// unique_ptr needs the complete type.
CacheSystem::CacheSystem() = default;
CacheSystem::~CacheSystem() = default;

async::Task<void> CacheSystem::AsyncInit() {
    _appModel = &Bus().GetModel<app::AppModel>();
    _configModel = &Bus().GetModel<app::ConfigModel>();
    co_await InitThumbCacheSet();
}

// Looks the model up on demand, so callers do not depend on AsyncInit having run.
app::AppModel& CacheSystem::App() {
    if (!_appModel) _appModel = &Bus().GetModel<app::AppModel>();
    return *_appModel;
}

app::ConfigModel& CacheSystem::Config() {
    if (!_configModel) _configModel = &Bus().GetModel<app::ConfigModel>();
    return *_configModel;
}

// The first non-empty path is kept, so a later change in the configuration is not seen. File names
// are appended directly, so the path must end with its separator.
const std::string& CacheSystem::CachePath() {
    if (_cachePath.empty()) _cachePath = Config().CachePath();
    return _cachePath;
}

std::int32_t CacheSystem::ApiCacheValidityTime() { return Config().ApiCacheValidityTime; }

bool CacheSystem::IsFirstRunToday() { return App().IsFirstRunToday(); }

// Only filesystem_error stops here; any other exception reaches the awaiting caller.
async::Task<void> CacheSystem::SaveCacheFile(std::string path, fs::Bytes data) {
    try {
        co_await app::FileUtil::TrySaveFile(std::move(path), std::move(data));
    } catch (const std::filesystem::filesystem_error& error) {
        _logger.LogError(std::string("cannot write to the cache folder: ") + error.what());
    }
}

// ---- server answers

async::Task<std::optional<fs::Bytes>> CacheSystem::GetAPICache(std::string key) {
    // Reading and writing derive the name the same way, so an answer is found again only under the
    // identical key text.
    const std::string name = CacheFileName(APICacheKey, key);
    auto bytes = co_await app::FileUtil::TryLoadFile(CachePath() + name);
    _logger.Log("Cache " + name + (bytes ? " found" : " not exist"));
    co_return bytes;
}

async::Task<void> CacheSystem::SetAPICache(std::string key, fs::Bytes data) {
    const std::string name = CacheFileName(APICacheKey, key);
    co_await SaveCacheFile(CachePath() + name, std::move(data));
    _logger.Log("Cache " + name + " saved");
}

// ---- thumbnail files and their index

bool CacheSystem::ThumbCacheContains(std::int32_t hash) { return _thumbnailIndex.Contains(hash); }

std::string CacheSystem::ConvertLocalCachePath(std::string_view key) {
    return std::string(LocalPathHead) + CachePath() + CacheFileName(ThumbCacheKey, key);
}

async::Task<ThumbCacheResult> CacheSystem::TryGetThumbCachePath(std::string realUrl, std::string uuid,
                                                                bool offlineCache) {
    // The uuid is part of the key, so one address used by two levels gets two entries.
    const std::string key = uuid + realUrl;
    if (!offlineCache) {
        // The index decides, without touching the disk; its number is the one in the file name.
        if (ThumbCacheContains(KeyHash(key))) co_return ThumbCacheResult{ConvertLocalCachePath(key), true};
        co_return ThumbCacheResult{realUrl, false};
    }
    if (auto picture = co_await Offline().FindThumbnail(realUrl)) {
        co_await SetThumbCache(key, std::move(picture->bytes));
        // Answers the packaged picture's own address, not the copy's; only the bytes were moved
        // out above.
        co_return ThumbCacheResult{picture->address, true};
    }
    co_return ThumbCacheResult{realUrl, false};
}

// The index entry follows the write, so a lookup made while a new file is being written still gets
// the original address.
async::Task<void> CacheSystem::SetThumbCache(std::string key, fs::Bytes data) {
    co_await SaveCacheFile(CachePath() + CacheFileName(ThumbCacheKey, key), std::move(data));
    _thumbnailIndex.Add(KeyHash(key));
}

// The file itself stays on disk; lookups through the index answer the address until SetThumbCache
// records the key again.
void CacheSystem::ForgetThumbCache(std::string_view key) { _thumbnailIndex.Forget(KeyHash(key)); }

// The save task is registered after the load has finished, so it cannot start a save while the
// index is still being read.
async::Task<void> CacheSystem::InitThumbCacheSet() {
    co_await LoadThumbCacheSet();
    RegisterSaveTask();
}

async::Task<void> CacheSystem::LoadThumbCacheSet() {
    co_await _thumbnailIndex.Load(CachePath() + std::string(ThumbCacheListName));
}

void CacheSystem::RegisterSaveTask() {
    // The callback is no coroutine, so it spawns the save and returns at once. It captures this,
    // so the task must not outlive the system.
    _thumbCacheSetSaveTask = app::ScheduleTask::Create(
        Bus(), ThumbCacheSetSavePeriod, true,
        [this] { async::Spawn(ScheduleSaveThumbCacheSet(), "ThumbCacheSetSave"); }, "ThumbCacheSetSave");
}

async::Task<void> CacheSystem::ScheduleSaveThumbCacheSet() { co_await SaveThumbCacheSet(); }

async::Task<void> CacheSystem::SaveThumbCacheSet() {
    co_await _thumbnailIndex.SaveIfChanged(CachePath() + std::string(ThumbCacheListName));
}

// ---- thumbnail textures in memory

void CacheSystem::AddThumbTextureCacheQueue(std::shared_ptr<ThumbnailItem> item) {
    _textureBound.Add(std::move(item));
}

// ---- first run

async::Task<void> CacheSystem::InitOfflineCache() {
    // Later runs keep the answers they fetched: the packaged ones are older.
    if (!App().IsFirstRun()) {
        _logger.Log("not the first run: the offline content is not copied");
        co_return;
    }
    co_await Offline().SeedAnswers();
}

// Created on demand, since a run that neither seeds answers nor looks up packaged pictures has no
// use for it.
OfflineContent& CacheSystem::Offline() {
    if (!_offline) _offline = std::make_unique<OfflineContent>(Bus(), *this);
    return *_offline;
}

// ---- debug panels

async::Task<float> CacheSystem::DebugGetLocalCacheSize() {
    std::int64_t bytes = co_await app::FileUtil::GetDirectorySize(CachePath());
    // Divides as double and narrows last, so large byte counts keep their precision: 5242880 bytes
    // give 5.
    co_return static_cast<float>(static_cast<double>(bytes) / 1024.0 / 1024.0);
}

// An estimate, not a measurement: the configured size of one texture times the number held, so 30
// textures of size 2 give 60.
float CacheSystem::DebugGetUsageRam() {
    return Config().ThumbRTConfig.DataSize * static_cast<float>(DebugGetThumbCount());
}

}  // namespace hp::transfer
