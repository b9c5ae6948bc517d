#include "content/transfer/CacheSystem.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/AppModel.h"
#include "app/AppUtil.h"
#include "app/BuildSettings.h"
#include "app/ConfigModel.h"
#include "app/FileUtil.h"
#include "app/LevelUuid.h"
#include "app/MainBus.h"
#include "app/ScheduleTask.h"
#include "content/transfer/ApiModel.h"
#include "content/transfer/ApiPayloads.h"
#include "content/transfer/KeyHash.h"
#include "content/transfer/ServerAddresses.h"
#include "content/transfer/ThumbnailItem.h"
#include "content/transfer/ThumbnailTextureBound.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/net/HttpClient.h"

namespace hp::transfer {

namespace {

constexpr std::string_view kOfflineTag = "Offline Cache";
constexpr std::string_view kOfflineThumbTag = "offlineCache";

}  // namespace

CacheSystem::CacheSystem() = default;
CacheSystem::~CacheSystem() = default;

async::Task<void> CacheSystem::AsyncInit() {
    _appModel = &Bus().GetModel<app::AppModel>();
    _configModel = &Bus().GetModel<app::ConfigModel>();
    co_await InitThumbCacheSet();
}

app::AppModel& CacheSystem::App() {
    if (!_appModel) _appModel = &Bus().GetModel<app::AppModel>();
    return *_appModel;
}

app::ConfigModel& CacheSystem::Config() {
    if (!_configModel) _configModel = &Bus().GetModel<app::ConfigModel>();
    return *_configModel;
}

const std::string& CacheSystem::CachePath() {
    if (_cachePath.empty()) _cachePath = Config().CachePath();
    return _cachePath;
}

std::string CacheSystem::StreamPath() const { return app::FileUtil::GetStreamPath(*Bus().Services().build); }

std::int32_t CacheSystem::ApiCacheValidityTime() { return Config().ApiCacheValidityTime; }

bool CacheSystem::IsFirstRunToday() { return App().IsFirstRunToday(); }

async::Task<void> CacheSystem::SaveCacheFile(std::string path, fs::Bytes data) {
    try {
        co_await app::FileUtil::TrySaveFile(std::move(path), std::move(data));
    } catch (const std::filesystem::filesystem_error& error) {
        _logger.LogError(std::string("cannot write to the cache folder: ") + error.what());
    }
}

async::Task<CacheSystem::Packaged> CacheSystem::GetPackaged(std::string address, std::int64_t maxBytes) {
    if (!_client) _client = std::make_unique<net::HttpClient>(*Bus().Services().loop);
    net::HttpRequest request;
    request.Url = address;
    request.MaxBodyBytes = maxBytes;
    net::HttpResponse response = co_await _client->Get(std::move(request));
    Packaged packaged;
    if (response.Completed() && response.Result == net::RequestResult::Success) {
        packaged.bytes = std::move(response.Body);
    } else {
        packaged.error = response.Error.empty() ? "unknown" : response.Error;
    }
    co_return packaged;
}

async::Task<fs::Bytes> CacheSystem::ResolvedForServer(fs::Bytes packaged) {
    auto resolve = [packaged = std::move(packaged), host = Bus().GetModel<ApiModel>().ServerHost] {
        return ResolvePackagedAnswer(packaged, host);
    };
    co_return co_await Bus().Services().loop->OnWorker(std::move(resolve));
}

// ---- server answers

async::Task<std::optional<fs::Bytes>> CacheSystem::GetAPICache(std::string key) {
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

bool CacheSystem::ThumbCacheContains(std::int32_t hash) {
    std::lock_guard lock(_thumbCacheSetLock);
    return _thumbCacheSet.contains(hash);
}

std::string CacheSystem::ConvertLocalCachePath(std::string_view key) {
    return std::string(LocalPathHead) + CachePath() + CacheFileName(ThumbCacheKey, key);
}

async::Task<ThumbCacheResult> CacheSystem::TryGetThumbCachePath(std::string realUrl, std::string uuid,
                                                                bool offlineCache) {
    const std::string key = uuid + realUrl;
    if (!offlineCache) {
        if (ThumbCacheContains(KeyHash(key))) co_return ThumbCacheResult{ConvertLocalCachePath(key), true};
        co_return ThumbCacheResult{realUrl, false};
    }
    // The packaged picture is named after the address in the packaged page: relative to the server in
    // offline content made for any server, or whole in content made for one fixed address.
    std::vector<std::string> packagedAddresses;
    if (auto relative = ServerRelativeAddress(realUrl, Bus().GetModel<ApiModel>().ServerHost))
        packagedAddresses.push_back(std::move(*relative));
    packagedAddresses.push_back(realUrl);
    for (const auto& packagedAddress : packagedAddresses) {
        const std::string address =
            StreamPath() + "/init_data/images/" + app::AppUtil::GetMD5(packagedAddress) + ".webp";
        Packaged packaged = co_await GetPackaged(address, Bus().Services().build->MaxThumbnailBytes);
        app::DebugLogger::Log((packaged.bytes ? "True " : "False ") + address, kOfflineThumbTag);
        if (!packaged.bytes) continue;
        co_await SetThumbCache(key, std::move(*packaged.bytes));
        co_return ThumbCacheResult{address, true};
    }
    co_return ThumbCacheResult{realUrl, false};
}

async::Task<void> CacheSystem::SetThumbCache(std::string key, fs::Bytes data) {
    co_await SaveCacheFile(CachePath() + CacheFileName(ThumbCacheKey, key), std::move(data));
    {
        std::lock_guard lock(_thumbCacheSetLock);
        _thumbCacheSet.insert(KeyHash(key));
    }
    _thumbCacheSetDirty = true;
}

void CacheSystem::ForgetThumbCache(std::string_view key) {
    bool erased = false;
    {
        std::lock_guard lock(_thumbCacheSetLock);
        erased = _thumbCacheSet.erase(KeyHash(key)) > 0;
    }
    if (erased) _thumbCacheSetDirty = true;
}

async::Task<void> CacheSystem::InitThumbCacheSet() {
    co_await LoadThumbCacheSet();
    RegisterSaveTask();
}

async::Task<void> CacheSystem::LoadThumbCacheSet() {
    const std::string path = CachePath() + std::string(ThumbCacheListName);
    try {
        auto bytes = co_await app::FileUtil::TryLoadFile(path);
        if (bytes) {
            auto decode = [this, &bytes] {
                std::string error;
                auto decoded = DecodeThumbCacheIndex(*bytes, error);
                // Thumbnails stored before the index arrived stay recorded.
                std::lock_guard lock(_thumbCacheSetLock);
                if (decoded) _thumbCacheSet.merge(*decoded);
                return error;
            };
            std::string error = co_await Bus().Services().loop->OnWorker(std::move(decode));
            if (!error.empty()) _logger.LogError(path + " is unreadable, starting with an empty index: " + error);
        }
    } catch (const std::exception& error) {
        _logger.LogError(path + " could not be loaded, starting with an empty index: " + error.what());
    }
    _thumbCacheSetReady.Complete();
}

void CacheSystem::RegisterSaveTask() {
    _thumbCacheSetSaveTask = app::ScheduleTask::Create(
        Bus(), ThumbCacheSetSavePeriod, true,
        [this] { async::Spawn(ScheduleSaveThumbCacheSet(), "ThumbCacheSetSave"); }, "ThumbCacheSetSave");
}

async::Task<void> CacheSystem::ScheduleSaveThumbCacheSet() { co_await SaveThumbCacheSet(); }

async::Task<void> CacheSystem::SaveThumbCacheSet() {
    if (!_thumbCacheSetDirty || _thumbCacheSetSaving) co_return;
    _thumbCacheSetSaving = true;
    // Cleared before the snapshot rather than after the write, so a thumbnail stored while the file is being
    // written marks the index again and reaches the next save.
    _thumbCacheSetDirty = false;
    try {
        auto encode = [this] {
            std::lock_guard lock(_thumbCacheSetLock);
            return EncodeThumbCacheIndex(_thumbCacheSet);
        };
        fs::Bytes bytes = co_await Bus().Services().loop->OnWorker(std::move(encode));
        co_await SaveCacheFile(CachePath() + std::string(ThumbCacheListName), std::move(bytes));
    } catch (...) {
        _thumbCacheSetDirty = true;
        _thumbCacheSetSaving = false;
        throw;
    }
    _thumbCacheSetSaving = false;
}

// ---- thumbnail textures in memory

void CacheSystem::AddThumbTextureCacheQueue(std::shared_ptr<ThumbnailItem> item) {
    TextureBound().Add(std::move(item));
}

ThumbnailTextureBound& CacheSystem::TextureBound() {
    if (!_textureBound) _textureBound = std::make_unique<ThumbnailTextureBound>(*Bus().Services().loop);
    return *_textureBound;
}

// ---- first run

async::Task<void> CacheSystem::InitOfflineCache() {
    if (!App().IsFirstRun()) {
        _logger.Log("not the first run: the offline content is not copied");
        co_return;
    }
    auto& api = Bus().GetModel<ApiModel>();
    const std::string folder = StreamPath() + "/init_data/";
    const std::int64_t maxBytes = Bus().Services().build->MaxAnswerBytes;

    Packaged launch = co_await GetPackaged(folder + "init_data", maxBytes);
    if (!launch.bytes) {
        app::DebugLogger::LogError(folder + "init_data: " + launch.error, kOfflineTag);
        co_return;
    }
    auto parse = [&launch] { return ParseApiLaunch(AsText(*launch.bytes)); };
    PayloadResult<ApiLaunchStruct> parsed = co_await Bus().Services().loop->OnWorker(std::move(parse));
    // An unreadable packaged launch document is not stored: the launch would take it for the cached answer
    // and fail even when the server can be reached.
    if (!parsed.Ok() || !parsed.data) {
        app::DebugLogger::LogError(folder + "init_data is not launch data: " + (parsed.Ok() ? "null" : parsed.error),
                                   kOfflineTag);
        co_return;
    }
    std::vector<std::string> uuids;
    if (parsed.data->pigeon_hole) {
        for (const auto& category : *parsed.data->pigeon_hole)
            if (category && category->pigeonhole_stamp) uuids.push_back(*category->pigeonhole_stamp);
    }
    co_await SetAPICache(api.GetApiLaunchKey(), co_await ResolvedForServer(std::move(*launch.bytes)));

    for (const auto& uuid : uuids) {
        if (!app::IsUsableUuid(uuid)) {
            app::DebugLogger::LogError("category \"" + uuid + "\" does not name a packaged file; skipped", kOfflineTag);
            continue;
        }
        const std::string address = folder + uuid;
        Packaged page = co_await GetPackaged(address, maxBytes);
        if (!page.bytes) {
            app::DebugLogger::LogError(address + ": " + page.error, kOfflineTag);
            continue;
        }
        co_await SetAPICache(api.GetApiLevelListKey(uuid), co_await ResolvedForServer(std::move(*page.bytes)));
    }

    const std::string dailyAddress = folder + "daily_data";
    Packaged daily = co_await GetPackaged(dailyAddress, maxBytes);
    if (!daily.bytes) {
        app::DebugLogger::LogError(dailyAddress + ": " + daily.error, kOfflineTag);
        co_return;
    }
    co_await SetAPICache(api.GetApiDailyListKey(), co_await ResolvedForServer(std::move(*daily.bytes)));
}

// ---- debug panels

async::Task<float> CacheSystem::DebugGetLocalCacheSize() {
    std::int64_t bytes = co_await app::FileUtil::GetDirectorySize(CachePath());
    co_return static_cast<float>(static_cast<double>(bytes) / 1024.0 / 1024.0);
}

float CacheSystem::DebugGetUsageRam() {
    return Config().ThumbRTConfig.DataSize * static_cast<float>(DebugGetThumbCount());
}

}  // namespace hp::transfer
