// LevelDataList: one category's levels, paged in from the content server 48 at a time as the category's
// grid scrolls. The first page comes from the API cache at once when there is one and is refreshed in the
// background when stale (NeedFetch); later pages come from the server. Levels the gallery knows, or that
// another category already lists, are the same shared LevelData objects. Owned by its CategoryData (a
// shared_ptr, so that a page still loading keeps its list alive after the catalogue was rebuilt). Pages are
// parsed and built on a worker under the list's lock, which every read of the levels takes too; everything
// else is main-thread only.
//
//   list->SetCompletedCallback([](bool replaceAll) { /* refresh the grid */ });
//   auto level = list->GetLevelData(index);  // may start the next page; null until that page is in
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/DebugLogger.h"
#include "catalogue/FetchStamp.h"
#include "level/LevelData.h"
#include "platform/async/Clock.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class MainBus;
}  // namespace hp::app

namespace hp::transfer {
class ApiModel;
class CacheSystem;
class NetworkSystem;
}  // namespace hp::transfer

namespace hp::level {
class GallerySystem;
}

namespace hp::catalogue {

class LevelDataPool;

class LevelDataList : public std::enable_shared_from_this<LevelDataList> {
public:
    // Called with true when a background refresh replaced the levels, false when levels were added.
    using CompletedCallback = std::function<void(bool replaceAll)>;

    // Takes its models and systems from the bus, which outlives the list. Main thread.
    LevelDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t id, std::string uuid, std::int32_t fetchCount);

    std::int32_t Id() const { return _id; }
    const std::string& Uuid() const { return _uuid; }

    // A copy of the levels loaded so far.
    std::vector<std::shared_ptr<level::LevelData>> DataList() const;
    std::size_t Count() const;

    // The level at `index`, or null when it is not loaded (or negative). An index at or past 60 % of the
    // levels loaded starts the next page first, without waiting for it; so does index 0 of an empty list.
    std::shared_ptr<level::LevelData> GetLevelData(int index);

    // Loads the next page unless one is loading or the list has ended (see the .cpp for the first page).
    async::Task<void> ExpandList(CompletedCallback onCompleted);
    // Requests one page: the first again when `delayRefresh` (it then replaces the levels), else the next.
    async::Task<void> FetchData(CompletedCallback onCompleted, bool delayRefresh);
    // Parses a page and adds its levels (or replaces them all when `delayRefresh`); answers the number of
    // records in the page, or −1 when the body is not a JSON array of level records.
    async::Task<int> LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh);

    bool GetEnding() const { return _isEnded; }
    bool IsFetching() const { return _isFetching; }
    void SetCompletedCallback(CompletedCallback onCompleted) { _onCompleted = std::move(onCompleted); }

    // When the first page was last fetched from the server, kept under "LastFetch" + uuid. Reading it when
    // nothing is stored stores and answers the earliest date, so the first check always fetches.
    async::LocalTime LastFetchTime() const { return _fetchStamp.LastFetchTime(); }
    void SetLastFetchTime(async::LocalTime time) const { _fetchStamp.SetLastFetchTime(time); }
    // The cached first page is stale: ApiCacheValidityTime hours have passed since the last fetch, or this
    // is the first launch of the calendar day.
    bool NeedFetch() const { return _fetchStamp.NeedFetch(); }

    float ScrollPosition = 0.0f;   // kept for the category's grid
    bool UseOfflineCache = false;  // levels made by this list take their thumbnails from the offline cache

private:
    void StartExpand();
    void StartFetch(CompletedCallback onCompleted, bool delayRefresh);

    mutable std::mutex _lock;
    std::vector<std::shared_ptr<level::LevelData>> _dataList;
    app::MainBus& _bus;
    LevelDataPool& _pool;
    transfer::ApiModel* _apiModel;
    transfer::NetworkSystem* _networkSystem;
    transfer::CacheSystem* _cacheSystem;
    level::GallerySystem* _gallerySystem;
    app::DebugLogger _logger{"LevelDataList", true};
    const std::int32_t _id;
    const std::string _uuid;
    FetchStamp _fetchStamp;
    const std::int32_t _fetchCount;
    bool _isFetching = false;
    bool _isEnded = false;
    CompletedCallback _onCompleted;
};

}  // namespace hp::catalogue
