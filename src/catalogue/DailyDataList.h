// DailyDataList: the daily calendar — one level a day, newest first, fetched from the content server 50 at a
// time as the daily page scrolls, and laid out as the DailySequence of today's row, month headers, levels
// and blanks. The first page comes from the API cache at once when there is one (the offline content's on a
// first launch) and is replaced in the background by the server's when stale (NeedFetch); later pages come
// from the server. Levels are the shared LevelData objects of the gallery and the catalogue's pool. Pages
// are read and built on a worker; every read and write of the sequence holds the list's lock. Held by
// DailyModel (a shared_ptr, so that a page still loading keeps its list alive after a retried launch made a
// new one); everything but the building is main-thread only.
//
//   list->SetCompletedCallback([](bool replaceAll) { /* refresh the grid */ });
//   auto item = list->GetLevelData(index);  // may start the next page; null until that page is in
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "app/DebugLogger.h"
#include "catalogue/DailySequence.h"
#include "catalogue/FetchStamp.h"
#include "level/LevelData.h"
#include "platform/async/Clock.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class AppModel;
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

class DailyDataList : public std::enable_shared_from_this<DailyDataList> {
public:
    // Called with true when a background refresh replaced the sequence, false when items were added.
    using CompletedCallback = std::function<void(bool replaceAll)>;

    static constexpr std::int32_t kRetryTimes = 10;
    static constexpr const char* kLastFetchKey = "LastFetchDaily";

    // Takes its models and systems from the bus, which outlives the list. Main thread.
    DailyDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t fetchCount);

    // A copy of the item sequence.
    std::vector<std::shared_ptr<level::LevelData>> DataList() const;
    std::size_t Count() const;
    std::int32_t TrueLevelCount() const;

    // The item at `index`, or null when it is not loaded (or negative). An index at or past 60 % of the items
    // loaded starts the next page first, without waiting for it; so does index 0 of an empty list.
    std::shared_ptr<level::LevelData> GetLevelData(int index);

    // Loads the next page unless one is loading or the list has ended.
    async::Task<void> ExpandList(CompletedCallback onCompleted);
    // Requests one page: the first again when `delayRefresh` (it then replaces the sequence), else the next.
    async::Task<void> FetchData(CompletedCallback onCompleted, bool delayRefresh);
    // Reads a page and adds its sound records to the sequence (or replaces it when `delayRefresh`); answers
    // the number of records in the page, or −1 when the body is not a JSON array.
    async::Task<int> LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh);

    bool GetEnding() const { return _isEnded; }
    bool IsFetching() const { return _isFetching; }
    void SetCompletedCallback(CompletedCallback onCompleted) { _onCompleted = std::move(onCompleted); }

    async::LocalTime LastFetchTime() const { return _fetchStamp.LastFetchTime(); }
    void SetLastFetchTime(async::LocalTime time) const { _fetchStamp.SetLastFetchTime(time); }
    bool NeedFetch() const { return _fetchStamp.NeedFetch(); }

    float ScrollPosition = 0.0f;  // kept for the daily page's grid

private:
    struct BuiltPage;

    std::int32_t RecordsTaken() const;
    void StartExpand();
    void StartFetch(CompletedCallback onCompleted, bool delayRefresh);

    mutable std::mutex _lock;
    DailySequence _dataList;
    app::MainBus& _bus;
    LevelDataPool& _pool;
    transfer::ApiModel* _apiModel;
    transfer::NetworkSystem* _networkSystem;
    transfer::CacheSystem* _cacheSystem;
    level::GallerySystem* _gallerySystem;
    app::AppModel* _appModel;
    app::DebugLogger _logger{"DailyDataList", true};
    bool _isFetching = false;
    bool _isEnded = false;
    const std::int32_t _fetchCount;
    // Records taken from the server so far, guarded by the lock: the offset of the next page. Above the
    // levels in the sequence by the records that were not sound.
    std::int32_t _recordsTaken = 0;
    FetchStamp _fetchStamp;
    CompletedCallback _onCompleted;
};

}  // namespace hp::catalogue
