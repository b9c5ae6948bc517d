#include "catalogue/LevelDataList.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "app/MainBus.h"
#include "catalogue/LevelDataPool.h"
#include "catalogue/LevelRecordReader.h"
#include "catalogue/PagingRule.h"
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

struct BuiltPage {
    int records = -1;  // −1: the body is not a page
    int skipped = 0;   // records without a level uuid
    std::string error;
};

}  // namespace

LevelDataList::LevelDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t id, std::string uuid,
                             std::int32_t fetchCount)
    : _bus(bus),
      _pool(pool),
      _apiModel(&bus.GetModel<transfer::ApiModel>()),
      _networkSystem(&bus.GetSystem<transfer::NetworkSystem>()),
      _cacheSystem(&bus.GetSystem<transfer::CacheSystem>()),
      _gallerySystem(&bus.GetSystem<level::GallerySystem>()),
      _id(id),
      _uuid(std::move(uuid)),
      _fetchStamp(bus, "LastFetch" + _uuid, _logger),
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
    // ExpandList would do nothing then; checking here spares a coroutine for every tile drawn.
    if (index >= NextPageThreshold(Count()) && !_isFetching && !_isEnded) StartExpand();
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
    auto body = co_await _networkSystem->AsyncGet(std::move(config));
    if (!body) {
        _logger.LogWarning("Get level failed: network error");
        _isFetching = false;
        co_return;
    }
    // Only a page that reads goes into the cache: an answer that is not one (a captive portal's page) must
    // not replace the page the category can start offline from.
    fs::Bytes received = offset == 0 ? *body : fs::Bytes{};
    int records = co_await LoadLevelDataFromJson(std::move(body).Value(), delayRefresh);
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
    auto reader = std::make_shared<LevelRecordReader>(
        LevelSources{_networkSystem, _cacheSystem, _gallerySystem, &_pool}, UseOfflineCache);
    auto job = [this, reader, data = std::move(data), delayRefresh] {
        BuiltPage page;
        auto parsed = transfer::ParseLevelList(transfer::AsText(data));
        if (!parsed.Ok() || !parsed.Value()) {
            page.error = parsed.Ok() ? "the page is null" : parsed.ErrorText();
            return page;
        }
        std::vector<std::shared_ptr<LevelData>> levels;
        levels.reserve(parsed.Value()->size());
        for (const auto& record : *parsed.Value()) {
            auto level = record ? reader->Read(*record) : nullptr;
            if (!level) {
                ++page.skipped;
                continue;
            }
            levels.push_back(std::move(level));
        }
        page.records = static_cast<int>(parsed.Value()->size());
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
    reader->AdoptKnown();
    co_return page.records;
}

}  // namespace hp::catalogue
