// DailyDataList: the daily calendar — one level a day, newest first, paged in from the content server 50
// at a time as the daily page scrolls (PagedList), and laid out as the DailySequence of today's row, month
// headers, levels and blanks. An answer that is no page leaves the calendar as it was and open, so that a
// first launch's page is not left blank for the rest of the run. Levels are the shared LevelData objects of
// the gallery and the catalogue's pool. Pages are read and built on a worker; every read and write of the
// sequence holds the list's lock. Held by DailyModel (a shared_ptr, so that a page still loading keeps its
// list alive after a retried launch made a new one); everything but the building is main-thread only.
//
//   list->SetCompletedCallback([](bool replaceAll) { /* refresh the grid */ });
//   auto item = list->GetLevelData(index);  // may start the next page; null until that page is in
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "catalogue/DailySequence.h"
#include "catalogue/PagedList.h"

namespace hp::app {
class AppModel;
}

namespace hp::catalogue {

class DailyDataList : public PagedList {
public:
    static constexpr std::int32_t kRetryTimes = 10;
    static constexpr const char* kLastFetchKey = "LastFetchDaily";

    // Takes its models and systems from the bus, which outlives the list. Main thread.
    DailyDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t fetchCount);

    // A copy of the item sequence.
    std::vector<std::shared_ptr<level::LevelData>> DataList() const;
    std::size_t Count() const override;
    std::int32_t TrueLevelCount() const;

    // Reads a page and adds its sound records to the sequence (or replaces it when `delayRefresh`); answers
    // the number of records in the page, or −1 when the body is not a JSON array.
    async::Task<int> LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh) override;

private:
    struct BuiltPage;

    std::string PageUrl(std::int32_t count, std::int32_t offset) const override;
    std::string CacheKey() const override;
    // The records taken so far, sound or not: the server counts them all.
    std::int32_t NextOffset() const override;
    std::shared_ptr<level::LevelData> ItemAt(std::size_t index) const override;

    mutable std::mutex _lock;
    DailySequence _dataList;
    app::AppModel* _appModel;
    // Records taken from the server so far, guarded by the lock: the offset of the next page. Above the
    // levels in the sequence by the records that were not sound.
    std::int32_t _recordsTaken = 0;
};

}  // namespace hp::catalogue
