// CacheSystem: the game's caches in ConfigModel::CachePath — server answers ("A" + key hash), thumbnail files
// ("T" + key hash) with the index of those on disk ("ThumbCacheList", saved every 10 ticks when changed), and
// the adaptive bound on thumbnail textures kept in memory; on the installation's first run it seeds the
// answers from the offline content installed with the game. A system on the bus. Main thread only, except
// the index set, which workers encode and decode while holding its lock.
//
//   co_await cache.SetAPICache(api.GetApiLaunchKey(), body);
//   if (auto cached = co_await cache.GetAPICache(api.GetApiLaunchKey())) ...
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/Component.h"
#include "app/DebugLogger.h"
#include "app/ScheduleTask.h"
#include "content/ThumbnailIndex.h"
#include "content/ThumbnailTextureBound.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class AppModel;
class ConfigModel;
}  // namespace hp::app

namespace hp::transfer {

class OfflineContent;
class ThumbnailItem;

// Where a thumbnail can be loaded from.
struct ThumbCacheResult {
    std::string Url;
    bool IsLocal = false;  // Url is a file on the device
};

class CacheSystem : public app::BaseSystem {
public:
    static constexpr std::string_view APICacheKey = "A";
    static constexpr std::string_view ThumbCacheKey = "T";
    static constexpr std::string_view LocalPathHead = "file://";
    static constexpr std::string_view ThumbCacheListName = "ThumbCacheList";
    static constexpr std::int32_t ThumbCacheSetSavePeriod = 10;  // ticks

    CacheSystem();
    ~CacheSystem() override;

    // Loads the thumbnail index, then schedules its periodic save.
    async::Task<void> AsyncInit() override;

    // Completes once the thumbnail index has been loaded, also when it was missing or unreadable.
    async::Completion<>& ThumbCacheSetReady() { return _thumbnailIndex.Ready(); }

    const std::string& CachePath();

    // Server answers, stored exactly as received. They never expire here: the callers decide freshness from
    // the time of their last fetch, ApiCacheValidityTime and IsFirstRunToday.
    async::Task<std::optional<fs::Bytes>> GetAPICache(std::string key);
    async::Task<void> SetAPICache(std::string key, fs::Bytes data);

    // The key is uuid + realUrl. Without the offline cache: the cached file when the index holds it, else the
    // address itself. With it: the packaged picture, which is copied into the cache, or else the address. The
    // packaged picture of an address on the server in use is looked for under its server-relative address
    // first, then under the whole address.
    async::Task<ThumbCacheResult> TryGetThumbCachePath(std::string realUrl, std::string uuid, bool offlineCache);
    // "file://" + CachePath() + "T" + hash(key).
    std::string ConvertLocalCachePath(std::string_view key);
    // Replaces the key's thumbnail file and records it in the index.
    async::Task<void> SetThumbCache(std::string key, fs::Bytes data);
    // Drops the key from the index, for a cached file that turned out to be unreadable.
    void ForgetThumbCache(std::string_view key);

    async::Task<void> InitThumbCacheSet();
    async::Task<void> LoadThumbCacheSet();
    // Writes the index when it changed since the last save and no save is running.
    async::Task<void> SaveThumbCacheSet();
    async::Task<void> ScheduleSaveThumbCacheSet();
    void RegisterSaveTask();

    // The item's texture has just become ready; the bound on textures in memory takes it (ThumbnailTextureBound).
    void AddThumbTextureCacheQueue(std::shared_ptr<ThumbnailItem> item);
    std::int32_t ThumbTextureCacheMax() const { return _textureBound.Limit(); }

    // Copies the launch data, the first page of every packaged category and the first daily page from the
    // offline content into the answer cache, their server-relative file addresses resolved against the
    // server the game uses (ServerAddresses.h). Does nothing after the installation's first run, so that it
    // never replaces fresher answers with the packaged ones.
    async::Task<void> InitOfflineCache();

    std::int32_t ApiCacheValidityTime();  // hours
    bool IsFirstRunToday();

    // Megabytes below CachePath().
    async::Task<float> DebugGetLocalCacheSize();
    float DebugGetUsageRam();
    std::int32_t DebugGetThumbCount() const { return _textureBound.Count(); }
    // Releases every thumbnail texture no view shows (ThumbnailTextureBound::ReleaseUnused).
    void DebugReleaseUnusedTextures() { _textureBound.ReleaseUnused(); }

private:

    app::AppModel& App();
    app::ConfigModel& Config();
    OfflineContent& Offline();
    // Writes a cache file; a failure is logged and otherwise ignored.
    async::Task<void> SaveCacheFile(std::string path, fs::Bytes data);
    bool ThumbCacheContains(std::int32_t hash);

    app::DebugLogger _logger{"CacheSystem", true};
    app::AppModel* _appModel = nullptr;
    app::ConfigModel* _configModel = nullptr;
    ThumbnailIndex _thumbnailIndex{_logger};
    app::ScheduleTask::Handle _thumbCacheSetSaveTask;
    ThumbnailTextureBound _textureBound;
    std::string _cachePath;
    std::unique_ptr<OfflineContent> _offline;  // made on first use
};

}  // namespace hp::transfer
