#include "catalogue/DailyDataList.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/AppModel.h"
#include "app/LevelUuid.h"
#include "app/MainBus.h"
#include "catalogue/LevelRecordReader.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "platform/async/MainLoop.h"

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
    : PagedList(bus, pool,
                {.logName = "DailyDataList",
                 .kind = "daily",
                 .pageName = "daily page",
                 .fetchKey = kLastFetchKey,
                 .fetchCount = fetchCount,
                 .retryTimes = kRetryTimes,
                 // Ending the list here would leave a first launch's page blank for the rest of the run.
                 .unreadablePageEnds = false}),
      _appModel(&bus.GetModel<app::AppModel>()) {}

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

std::int32_t DailyDataList::NextOffset() const {
    std::lock_guard lock(_lock);
    return _recordsTaken;
}

std::shared_ptr<LevelData> DailyDataList::ItemAt(std::size_t index) const {
    std::lock_guard lock(_lock);
    const auto& items = _dataList.Items();
    return index < items.size() ? items[index] : nullptr;
}

std::string DailyDataList::PageUrl(std::int32_t count, std::int32_t offset) const {
    return Api().GetApiDailyListUrl(count, offset);
}

std::string DailyDataList::CacheKey() const { return Api().GetApiDailyListKey(); }

async::Task<int> DailyDataList::LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh) {
    auto reader = std::make_shared<LevelRecordReader>(Sources(), false);
    const int perRow = std::max(1, static_cast<int>(_appModel->LevelsPerRow));
    const std::int32_t fetchCount = FetchCount();
    auto job = [this, reader, data = std::move(data), delayRefresh, perRow, fetchCount] {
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
        const std::size_t taken = std::min(document.size(), static_cast<std::size_t>(fetchCount));
        if (document.size() > taken)
            page.errors.push_back(std::to_string(document.size()) + " records where " + std::to_string(fetchCount) +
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
    for (const auto& error : page.errors) Logger().LogError("daily page: " + error);
    if (page.records < 0) co_return -1;
    reader->AdoptKnown();
    co_return page.records;
}

}  // namespace hp::catalogue
