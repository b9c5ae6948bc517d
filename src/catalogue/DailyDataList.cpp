#include "catalogue/DailyDataList.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/AppModel.h"
#include "app/LevelUuid.h"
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

// 9999-12-31T23:59:59: the calendar has no day beyond it, and no level went online before 1970.
constexpr std::int64_t kLatestOnlineTime = 253402300799;

// The members of a record that a level is read from, each as it came or, when it holds other values, as an
// empty value of its kind: the record reads the same, and nothing nested in it is walked again.
nlohmann::json Shallow(const nlohmann::json& element) {
    if (!element.is_object()) return element.is_structured() ? nlohmann::json(element.type()) : element;
    nlohmann::json record = nlohmann::json::object();
    for (const auto& [name, value] : element.items())
        record[name] = value.is_structured() ? nlohmann::json(value.type()) : value;
    return record;
}

// Why a record of a daily page cannot be a day of the calendar, or nothing when it can.
std::optional<std::string> Unsound(const nlohmann::json& element,
                                   const Result<std::optional<transfer::LibraryLevelStruct>>& read) {
    if (!read.Ok()) return read.ErrorText();
    if (!read.Value()) return "null";
    const transfer::LibraryLevelStruct& record = *read.Value();
    if (!record.paint_stamp) return "no level uuid";
    if (!app::IsUsableUuid(*record.paint_stamp) || IsDailyMarker(*record.paint_stamp))
        return "unusable level uuid \"" + record.paint_stamp->substr(0, app::kMaxUuidLength) + "\"";
    if (!element.contains("internet_calendar") || element["internet_calendar"].is_null()) return "no online time";
    if (record.internet_calendar < 0 || record.internet_calendar > kLatestOnlineTime)
        return "online time " + std::to_string(record.internet_calendar) + " is no day of the calendar";
    return std::nullopt;
}

}  // namespace

struct DailyDataList::BuiltPage {
    int records = -1;  // −1: the body is not a page
    std::vector<std::string> errors;
};

DailyDataList::DailyDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t fetchCount)
    : _bus(bus),
      _pool(pool),
      _apiModel(&bus.GetModel<transfer::ApiModel>()),
      _networkSystem(&bus.GetSystem<transfer::NetworkSystem>()),
      _cacheSystem(&bus.GetSystem<transfer::CacheSystem>()),
      _gallerySystem(&bus.GetSystem<level::GallerySystem>()),
      _appModel(&bus.GetModel<app::AppModel>()),
      _fetchCount(fetchCount),
      _fetchStamp(bus, kLastFetchKey, _logger) {}

std::vector<std::shared_ptr<LevelData>> DailyDataList::DataList() const {
    std::lock_guard lock(_lock);
    return _dataList.Items();
}

std::size_t DailyDataList::Count() const {
    std::lock_guard lock(_lock);
    return _dataList.Items().size();
}

std::int32_t DailyDataList::TrueLevelCount() const {
    std::lock_guard lock(_lock);
    return _dataList.TrueLevelCount();
}

std::int32_t DailyDataList::RecordsTaken() const {
    std::lock_guard lock(_lock);
    return _recordsTaken;
}

std::shared_ptr<LevelData> DailyDataList::GetLevelData(int index) {
    if (index < 0) return nullptr;
    // ExpandList would do nothing then; checking here spares a coroutine for every item drawn.
    if (index >= NextPageThreshold(Count()) && !_isFetching && !_isEnded) StartExpand();
    std::lock_guard lock(_lock);
    const auto& items = _dataList.Items();
    return static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)] : nullptr;
}

void DailyDataList::StartExpand() {
    auto expand = [](std::shared_ptr<DailyDataList> self, CompletedCallback onCompleted) -> async::Task<void> {
        co_await self->ExpandList(std::move(onCompleted));
    };
    async::Spawn(expand(shared_from_this(), _onCompleted), "DailyDataList.ExpandList");
}

void DailyDataList::StartFetch(CompletedCallback onCompleted, bool delayRefresh) {
    auto fetch = [](std::shared_ptr<DailyDataList> self, CompletedCallback onCompleted,
                    bool delayRefresh) -> async::Task<void> {
        co_await self->FetchData(std::move(onCompleted), delayRefresh);
    };
    async::Spawn(fetch(shared_from_this(), std::move(onCompleted), delayRefresh), "DailyDataList.FetchData");
}

async::Task<void> DailyDataList::ExpandList(CompletedCallback onCompleted) {
    if (_isFetching || _isEnded) co_return;
    _isFetching = true;
    if (RecordsTaken() > 0) {
        co_await FetchData(std::move(onCompleted), false);
        co_return;
    }
    auto cached = co_await _cacheSystem->GetAPICache(_apiModel->GetApiDailyListKey());
    if (cached) {
        int records = co_await LoadLevelDataFromJson(std::move(*cached), false);
        // A cached page that cannot be read, or holds no day, is no page: the server is asked instead, which
        // ends the list when it has no day either, rather than the page reading the cache again at every
        // refresh of the grid.
        if (records > 0) {
            if (onCompleted) onCompleted(false);
            if (NeedFetch()) {
                StartFetch(std::move(onCompleted), true);
            } else {
                _isFetching = false;
            }
            co_return;
        }
        _logger.LogWarning("the cached daily page is unreadable; asking the server");
    }
    co_await FetchData(std::move(onCompleted), false);
}

async::Task<void> DailyDataList::FetchData(CompletedCallback onCompleted, bool delayRefresh) {
    const std::int32_t offset = delayRefresh ? 0 : RecordsTaken();
    transfer::GetRequestConfig config;
    config.SetUrl(_apiModel->GetApiDailyListUrl(_fetchCount, offset));
    config.RetryTimes = kRetryTimes;
    config.Timeout = 10;
    config.Headers = _apiModel->GetPublicHeader();
    _logger.Log("Get daily:" + config.Url());
    auto body = co_await _networkSystem->AsyncGet(std::move(config));
    if (!body) {
        _logger.LogWarning("Get daily failed: network error");
        _isFetching = false;
        co_return;
    }
    // Only a page that reads goes into the cache: an answer that is not one (a captive portal's page) must
    // not replace the calendar the page can start offline from.
    fs::Bytes received = *body;
    int records = co_await LoadLevelDataFromJson(std::move(*body), delayRefresh);
    if (records < 0) {
        // Like a network failure, the list stays open and the calendar as it was, so that the next item
        // asked for past the threshold tries again; ending the list here would leave a first launch's page
        // blank for the rest of the run.
        _logger.LogError("Get daily failed: server error");
        _isFetching = false;
        co_return;
    }
    if (offset == 0) co_await _cacheSystem->SetAPICache(_apiModel->GetApiDailyListKey(), received);
    if (records < _fetchCount) _isEnded = true;
    if (onCompleted) onCompleted(delayRefresh);
    if (offset == 0) SetLastFetchTime(_bus.Services().clock->LocalNow());
    _logger.Log("Get daily success" + std::string(transfer::AsText(received)));
    _isFetching = false;
}

async::Task<int> DailyDataList::LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh) {
    auto reader =
        std::make_shared<LevelRecordReader>(LevelSources{_networkSystem, _cacheSystem, _gallerySystem, &_pool}, false);
    const int perRow = std::max(1, static_cast<int>(_appModel->LevelsPerRow));
    auto job = [this, reader, data = std::move(data), delayRefresh, perRow] {
        BuiltPage page;
        const auto document = nlohmann::json::parse(transfer::AsText(data), nullptr, false);
        if (document.is_discarded() || !document.is_array()) {
            page.errors.push_back(document.is_discarded()
                                      ? "the body is no JSON"
                                      : std::string("expected an array, found ") + document.type_name());
            return page;
        }
        page.records = static_cast<int>(document.size());
        // A page holds what was asked for; more is not taken, so the next page starts where this one ended.
        const std::size_t taken = std::min(document.size(), static_cast<std::size_t>(_fetchCount));
        if (document.size() > taken)
            page.errors.push_back(std::to_string(document.size()) + " records where " + std::to_string(_fetchCount) +
                                  " were asked for; the rest is left out");
        std::vector<std::shared_ptr<LevelData>> levels;
        levels.reserve(taken);
        for (std::size_t i = 0; i < taken; ++i) {
            const nlohmann::json& element = document[i];
            const auto read = transfer::ParseLibraryLevel(Shallow(element).dump());
            if (auto why = Unsound(element, read)) {
                page.errors.push_back("record " + std::to_string(i) + " left out: " + *why);
                continue;
            }
            levels.push_back(reader->Read(*read.Value()));
        }
        std::lock_guard lock(_lock);
        if (delayRefresh) {
            _dataList.Clear();
            _recordsTaken = 0;
        }
        for (auto& level : levels) _dataList.Append(std::move(level), perRow);
        _recordsTaken += static_cast<std::int32_t>(taken);
        return page;
    };
    BuiltPage page = co_await async::OnWorker(std::move(job));
    for (const auto& error : page.errors) _logger.LogError("daily page: " + error);
    if (page.records < 0) co_return -1;
    reader->AdoptKnown();
    co_return page.records;
}

}  // namespace hp::catalogue
