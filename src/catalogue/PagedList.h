// PagedList: the paging that the category lists and the daily calendar share — the next page is asked for
// once the grid reaches 60 % of the items loaded (PagingRule.h), one page at a time; the first page comes
// from the API cache at once when there is one and is replaced in the background by the server's when
// stale (FetchStamp); later pages come from the server until a short page ends the list. Each list says
// where its pages are, how a page becomes its items (on a worker, under the list's own lock) and whether
// an answer that is no page ends it. Held in a shared_ptr, so that a page still loading keeps its list
// alive; everything but the reading of a page is main-thread only.
//
//   list->SetCompletedCallback([](bool replaceAll) { /* refresh the grid */ });
//   auto level = list->GetLevelData(index);  // may start the next page; null until that page is in
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/DebugLogger.h"
#include "catalogue/FetchStamp.h"
#include "catalogue/LevelRecordReader.h"
#include "level/LevelData.h"
#include "platform/async/Clock.h"
#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {
class MainBus;
}

namespace hp::transfer {
class ApiModel;
}

namespace hp::catalogue {

class PagedList : public std::enable_shared_from_this<PagedList> {
public:
    // Called with true when a background refresh replaced the items, false when items were added.
    using CompletedCallback = std::function<void(bool replaceAll)>;

    // How one list pages, beyond where its pages are.
    struct Paging {
        std::string logName;    // the logger's name
        std::string kind;       // "level", "daily": the log says "Get level:", "Get daily failed: ..."
        std::string pageName;   // the first page in the log: "page of cat", "daily page"
        std::string fetchKey;   // FetchStamp's setting
        std::int32_t fetchCount;  // records a page asks for; a page with fewer ends the list
        std::int32_t retryTimes;
        // An answer that is no page ends the list and tells the grid; else the list stays as it was and
        // the next item asked for past the threshold tries again.
        bool unreadablePageEnds;
    };

    virtual ~PagedList() = default;
    PagedList(const PagedList&) = delete;
    PagedList& operator=(const PagedList&) = delete;

    // The items held, which the next page's threshold counts.
    virtual std::size_t Count() const = 0;

    // The item at `index`, or null when it is not loaded (or negative). An index at or past 60 % of the items
    // loaded starts the next page first, without waiting for it; so does index 0 of an empty list.
    std::shared_ptr<level::LevelData> GetLevelData(int index);

    // Loads the next page unless one is loading or the list has ended.
    async::Task<void> ExpandList(CompletedCallback onCompleted);
    // Requests one page: the first again when `delayRefresh` (it then replaces the items), else the next.
    async::Task<void> FetchData(CompletedCallback onCompleted, bool delayRefresh);
    // Reads a page into the items (replacing them when `delayRefresh`); answers the number of records in
    // the page, or −1 when the body is no page.
    virtual async::Task<int> LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh) = 0;

    bool GetEnding() const { return _isEnded; }
    bool IsFetching() const { return _isFetching; }
    void SetCompletedCallback(CompletedCallback onCompleted) { _onCompleted = std::move(onCompleted); }

    // When the first page was last fetched from the server. Reading it when nothing is stored stores and
    // answers the earliest date, so the first check always fetches.
    async::LocalTime LastFetchTime() const { return _fetchStamp.LastFetchTime(); }
    void SetLastFetchTime(async::LocalTime time) const { _fetchStamp.SetLastFetchTime(time); }
    // The cached first page is stale: ApiCacheValidityTime hours have passed since the last fetch, or this
    // is the first launch of the calendar day.
    bool NeedFetch() const { return _fetchStamp.NeedFetch(); }

    float ScrollPosition = 0.0f;  // kept for the list's grid

protected:
    // Takes its models and systems from the bus, which outlives the list. Main thread.
    PagedList(app::MainBus& bus, LevelDataPool& pool, Paging paging);

    // The address of the page of `count` records from `offset`, and the first page's key in the API cache.
    virtual std::string PageUrl(std::int32_t count, std::int32_t offset) const = 0;
    virtual std::string CacheKey() const = 0;
    // Where the next page starts on the server; 0 before the first page.
    virtual std::int32_t NextOffset() const = 0;
    // The item at `index`, or null past the items held.
    virtual std::shared_ptr<level::LevelData> ItemAt(std::size_t index) const = 0;

    transfer::ApiModel& Api() const { return _apiModel; }
    LevelSources Sources() const { return _sources; }
    std::int32_t FetchCount() const { return _paging.fetchCount; }
    const app::DebugLogger& Logger() const { return _logger; }

private:
    void StartExpand();
    void StartFetch(CompletedCallback onCompleted, bool delayRefresh);

    app::MainBus& _bus;
    transfer::ApiModel& _apiModel;
    LevelSources _sources;
    const Paging _paging;
    app::DebugLogger _logger;
    FetchStamp _fetchStamp;
    bool _isFetching = false;
    bool _isEnded = false;
    CompletedCallback _onCompleted;
};

}  // namespace hp::catalogue
