// LevelDataList: one category's levels, paged in from the content server 48 at a time as the category's
// grid scrolls (PagedList). An answer that is no page ends the list. Levels the gallery knows, or that
// another category already lists, are the same shared LevelData objects. Owned by its CategoryData (a
// shared_ptr, so that a page still loading keeps its list alive after the catalogue was rebuilt). Pages are
// parsed and built on a worker under the list's lock, which every read of the levels takes too; everything
// else is main-thread only.
//
//   list->SetCompletedCallback([](bool replaceAll) { /* refresh the grid */ });
//   auto level = list->GetLevelData(index);  // may start the next page; null until that page is in
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/PagedList.h"

namespace hp::catalogue {

class LevelDataList : public PagedList {
public:
    // Takes its models and systems from the bus, which outlives the list. Main thread.
    LevelDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t id, std::string uuid, std::int32_t fetchCount);

    std::int32_t Id() const { return _id; }
    const std::string& Uuid() const { return _uuid; }

    // A copy of the levels loaded so far.
    std::vector<std::shared_ptr<level::LevelData>> DataList() const;
    std::size_t Count() const override;

    // Parses a page and adds its levels (or replaces them all when `delayRefresh`); answers the number of
    // records in the page, or −1 when the body is not a JSON array of level records.
    async::Task<int> LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh) override;

    bool UseOfflineCache = false;  // levels made by this list take their thumbnails from the offline cache

private:
    std::string PageUrl(std::int32_t count, std::int32_t offset) const override;
    std::string CacheKey() const override;
    // The levels held: the server's offset counts what the list shows.
    std::int32_t NextOffset() const override;
    std::shared_ptr<level::LevelData> ItemAt(std::size_t index) const override;

    mutable std::mutex _lock;
    std::vector<std::shared_ptr<level::LevelData>> _dataList;
    const std::int32_t _id;
    const std::string _uuid;
};

}  // namespace hp::catalogue
