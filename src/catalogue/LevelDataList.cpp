/*
 * Supplies PagedList with what is particular to a category: the address of a page, its cache key,
 * the next offset and the step that turns a page's bytes into levels. That step parses and builds
 * on a worker, appends under the lock, then returns to the caller's side to log and to update
 * levels that already existed. The server is asked by _id, while the cache and the fetch stamp are
 * keyed by _uuid.
 */
#include "catalogue/LevelDataList.h"

#include <iterator>
#include <utility>

#include "catalogue/LevelRecordReader.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "platform/async/MainLoop.h"

namespace hp::catalogue {

namespace {

using level::LevelData;

constexpr std::int32_t kRetryTimes = 3;

// What the worker reports back, so that logging can wait until the job is over.
struct BuiltPage {
    int records = -1;  // −1: the body is not a page
    int skipped = 0;   // records without a level uuid
    std::string error;
};

}  // namespace

// The base is initialised before the members, so the names and keys built from uuid are complete
// before it is moved into _uuid.
LevelDataList::LevelDataList(app::MainBus& bus, LevelDataPool& pool, std::int32_t id, std::string uuid,
                             std::int32_t fetchCount)
    : PagedList(bus, pool,
                {.logName = "LevelDataList",
                 .kind = "level",
                 .pageName = "page of " + uuid,
                 .fetchKey = "LastFetch" + uuid,
                 .fetchCount = fetchCount,
                 .retryTimes = kRetryTimes,
                 .unreadablePageEnds = true}),
      _id(id),
      _uuid(std::move(uuid)) {}

std::vector<std::shared_ptr<LevelData>> LevelDataList::DataList() const {
    std::lock_guard lock(_lock);
    return _dataList;
}

std::size_t LevelDataList::Count() const {
    std::lock_guard lock(_lock);
    return _dataList.size();
}

std::int32_t LevelDataList::NextOffset() const { return static_cast<std::int32_t>(Count()); }

// An index past the end answers null, not an error; the bounds test and the read share one lock,
// so a page swapped in between cannot invalidate the index.
std::shared_ptr<LevelData> LevelDataList::ItemAt(std::size_t index) const {
    std::lock_guard lock(_lock);
    return index < _dataList.size() ? _dataList[index] : nullptr;
}

std::string LevelDataList::PageUrl(std::int32_t count, std::int32_t offset) const {
    return Api().GetApiLevelListUrl(_id, count, offset);
}

std::string LevelDataList::CacheKey() const { return Api().GetApiLevelListKey(_uuid); }

async::Task<int> LevelDataList::LoadLevelDataFromJson(fs::Bytes data, bool delayRefresh) {
    // Shared between this coroutine and the job, since the reader collects known levels on the
    // worker and is used again afterwards. UseOfflineCache is read here, before the worker starts.
    auto reader = std::make_shared<LevelRecordReader>(Sources(), UseOfflineCache);
    auto job = [this, reader, data = std::move(data), delayRefresh] {
        BuiltPage page;
        auto parsed = transfer::ParseLevelList(transfer::AsText(data));
        // An unreadable or null page returns before the list is touched, so the levels already
        // shown survive even when delayRefresh is set.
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
        // Skipped records count too: a page of 48 with 2 skipped answers 48 and adds 46 levels.
        page.records = static_cast<int>(parsed.Value()->size());
        // Locked only now, so readers wait for the swap and not for the parsing. Clearing and
        // inserting under one lock keeps them from seeing an emptied list between the two.
        std::lock_guard lock(_lock);
        if (delayRefresh) _dataList.clear();
        _dataList.insert(_dataList.end(), std::make_move_iterator(levels.begin()),
                         std::make_move_iterator(levels.end()));
        return page;
    };
    BuiltPage page = co_await async::OnWorker(std::move(job));
    if (page.records < 0) {
        Logger().LogError("page of " + _uuid + " does not read: " + page.error);
        co_return -1;
    }
    if (page.skipped > 0)
        Logger().LogWarning("page of " + _uuid + ": " + std::to_string(page.skipped) + " records without a level");
    // Must follow the worker's end: it changes levels that tiles may already be showing.
    reader->AdoptKnown();
    co_return page.records;
}

}  // namespace hp::catalogue
