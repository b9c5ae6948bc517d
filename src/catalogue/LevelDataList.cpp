#include "catalogue/LevelDataList.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <optional>
#include <utility>

#include "app/AppModel.h"
#include "app/AppUtil.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "catalogue/LevelDataPool.h"
#include "catalogue/LevelRecord.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GallerySystem.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"

namespace hp::catalogue {

namespace {

using level::LevelData;

// A level that the gallery or another list already holds. Tiles read those objects on the main thread, so
// the page's attributes are written into them there, after the worker has finished.
struct KnownLevel {
    std::shared_ptr<LevelData> level;
    std::optional<std::string> categories;
    app::LevelTagType tag = app::LevelTagType::None;
};

struct BuiltPage {
    int records = -1;  // −1: the body is not a page
    int skipped = 0;   // records without a level uuid
    std::vector<KnownLevel> known;
    std::string error;
};

// The earliest date the stored form can hold: a list that never fetched is always stale.
async::LocalTime EarliestTime() {
    using namespace std::chrono;
    return async::LocalTime{local_days{year{1} / January / 1}};
}

}  // namespace

LevelDataList::LevelDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t id, std::string uuid,
                             std::int32_t fetchCount)
    : _bus(bus),
      _pool(pool),
      _apiModel(&bus.GetModel<transfer::ApiModel>()),
      _networkSystem(&bus.GetSystem<transfer::NetworkSystem>()),
      _cacheSystem(&bus.GetSystem<transfer::CacheSystem>()),
      _gallerySystem(&bus.GetSystem<level::GallerySystem>()),
      _appModel(&bus.GetModel<app::AppModel>()),
      _configModel(&bus.GetModel<app::ConfigModel>()),
      _id(id),
      _uuid(std::move(uuid)),
      _fetchCount(fetchCount) {}

std::vector<std::shared_ptr<LevelData>> LevelDataList::DataList() const {
    std::lock_guard lock(_lock);
    return _dataList;
}

std::size_t LevelDataList::Count() const {
    std::lock_guard lock(_lock);
    return _dataList.size();
}

std::shared_ptr<LevelData> LevelDataList::GetLevelData(int index) {
    if (index < 0) return nullptr;
    // 60 % of the count, rounded to the nearest integer; an exact half cannot occur (6n + 5 is odd).
    const auto count = static_cast<long long>(Count());
    const long long threshold = (6 * count + 5) / 10;
    // ExpandList would do nothing then; checking here spares a coroutine for every tile drawn.
    if (index >= threshold && !_isFetching && !_isEnded) StartExpand();
    std::lock_guard lock(_lock);
    return static_cast<std::size_t>(index) < _dataList.size() ? _dataList[static_cast<std::size_t>(index)] : nullptr;
}

void LevelDataList::StartExpand() {
    auto expand = [](std::shared_ptr<LevelDataList> self, CompletedCallback onCompleted) -> async::Task<void> {
        co_await self->ExpandList(std::move(onCompleted));
    };
    async::Spawn(expand(shared_from_this(), _onCompleted), "LevelDataList.ExpandList");
}

void LevelDataList::StartFetch(CompletedCallback onCompleted, bool delayRefresh) {
    auto fetch = [](std::shared_ptr<LevelDataList> self, CompletedCallback onCompleted,
                    bool delayRefresh) -> async::Task<void> {
        co_await self->FetchData(std::move(onCompleted), delayRefresh);
    };
    async::Spawn(fetch(shared_from_this(), std::move(onCompleted), delayRefresh), "LevelDataList.FetchData");
}

async::Task<void> LevelDataList::ExpandList(CompletedCallback onCompleted) {
    if (_isFetching || _isEnded) co_return;
    _isFetching = true;
    if (Count() > 0) {
        co_await FetchData(std::move(onCompleted), false);
        co_return;
    }
    auto cached = co_await _cacheSystem->GetAPICache(_apiModel->GetApiLevelListKey(_uuid));
    if (cached) {
        int records = co_await LoadLevelDataFromJson(std::move(*cached), false);
        // A cached page that cannot be read is no page: reading it again would fail the same way at every
        // scroll, so the server is asked instead.
        if (records >= 0) {
            if (onCompleted) onCompleted(false);
            if (NeedFetch()) {
                StartFetch(std::move(onCompleted), true);
            } else {
                _isFetching = false;
            }
            co_return;
        }
        _logger.LogWarning("cached page of " + _uuid + " is unreadable; asking the server");
    }
    co_await FetchData(std::move(onCompleted), false);
}

async::Task<void> LevelDataList::FetchData(CompletedCallback onCompleted, bool delayRefresh) {
    const auto offset = delayRefresh ? 0 : static_cast<std::int32_t>(Count());
    transfer::GetRequestConfig config;
    config.SetUrl(_apiModel->GetApiLevelListUrl(_id, _fetchCount, offset));
    config.RetryTimes = 3;
    config.Timeout = 10;
    config.Headers = _apiModel->GetPublicHeader();
    _logger.Log("Get level:" + config.Url());
    auto body = co_await _networkSystem->AsyncGet(config);
    if (config.Result != net::RequestResult::Success || !body) {
        _logger.LogWarning("Get level failed: network error");
        _isFetching = false;
        co_return;
    }
    // Only a page that reads goes into the cache: an answer that is not one (a captive portal's page) must
    // not replace the page the category can start offline from.
    fs::Bytes received = offset == 0 ? *body : fs::Bytes{};
    int records = co_await LoadLevelDataFromJson(std::move(*body), delayRefresh);
    if (records < 0) {
        _isEnded = true;
        if (onCompleted) onCompleted(delayRefresh);
        _logger.LogWarning("Get level failed: server error");
    } else {
        if (offset == 0) co_await _cacheSystem->SetAPICache(_apiModel->GetApiLevelListKey(_uuid), std::move(received));
        if (records < _fetchCount) _isEnded = true;
        if (onCompleted) onCompleted(delayRefresh);
        if (offset == 0) SetLastFetchTime(_bus.Services().clock->LocalNow());
    }
    _isFetching = false;
}

async::Task<int> LevelDataList::LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh) {
    auto job = [this, data = std::move(data), delayRefresh, useOfflineCache = UseOfflineCache] {
        BuiltPage page;
        auto parsed = transfer::ParseLevelList(transfer::AsText(data));
        if (!parsed.Ok() || !parsed.data) {
            page.error = parsed.Ok() ? "the page is null" : parsed.error;
            return page;
        }
        std::vector<std::shared_ptr<LevelData>> levels;
        levels.reserve(parsed.data->size());
        for (const auto& record : *parsed.data) {
            if (!record || !record->paint_stamp) {
                ++page.skipped;
                continue;
            }
            const std::string& uuid = *record->paint_stamp;
            const auto tag = app::AppUtil::GetLevelTagType(record->edge_stamp);
            if (auto kept = _gallerySystem->TryGetLevelData(uuid)) {
                page.known.push_back({kept, record->cell_titles, tag});
                levels.push_back(std::move(kept));
                continue;
            }
            auto make = [&] {
                auto level = NewLevelData(*record, _gallerySystem->TryGetLevelSave(uuid));
                level->NetworkSystem = _networkSystem;
                level->CacheSystem = _cacheSystem;
                level->UseOfflineCache = useOfflineCache;
                return level;
            };
            auto found = _pool.FindOrAdd(uuid, make);
            if (found.existed) page.known.push_back({found.level, record->cell_titles, tag});
            levels.push_back(std::move(found.level));
        }
        page.records = static_cast<int>(parsed.data->size());
        std::lock_guard lock(_lock);
        if (delayRefresh) _dataList.clear();
        _dataList.insert(_dataList.end(), std::make_move_iterator(levels.begin()),
                         std::make_move_iterator(levels.end()));
        return page;
    };
    BuiltPage page = co_await async::OnWorker(std::move(job));
    if (page.records < 0) {
        _logger.LogError("page of " + _uuid + " does not read: " + page.error);
        co_return -1;
    }
    if (page.skipped > 0)
        _logger.LogWarning("page of " + _uuid + ": " + std::to_string(page.skipped) + " records without a level");
    for (auto& known : page.known) {
        known.level->NetworkSystem = _networkSystem;
        known.level->CacheSystem = _cacheSystem;
        known.level->LevelAllCategories = std::move(known.categories);
        known.level->LevelTag = known.tag;
    }
    co_return page.records;
}

async::LocalTime LevelDataList::LastFetchTime() const {
    auto& store = *_bus.Services().settings;
    const std::string key = LastFetchKey();
    if (store.HasKey(key)) {
        const std::string text = store.GetString(key);
        if (auto parsed = app::ParseSortableTime(text)) return *parsed;
        _logger.LogError("unreadable " + key + ": \"" + text + "\"; the page counts as never fetched");
    }
    const auto earliest = EarliestTime();
    store.SetString(key, app::FormatSortableTime(earliest));
    return earliest;
}

void LevelDataList::SetLastFetchTime(async::LocalTime time) const {
    _bus.Services().settings->SetString(LastFetchKey(), app::FormatSortableTime(time));
}

bool LevelDataList::NeedFetch() const {
    using Hours = std::chrono::duration<double, std::ratio<3600>>;
    const auto elapsed = std::chrono::duration_cast<Hours>(_bus.Services().clock->LocalNow() - LastFetchTime());
    if (elapsed.count() >= _configModel->ApiCacheValidityTime) return true;
    return _appModel->IsFirstRunToday();
}

}  // namespace hp::catalogue
