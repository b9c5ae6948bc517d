// DailySequence: the daily calendar's item sequence as the daily page lays it out in rows of `perRow`
// columns — today's level alone in the first row, then for each month a header row followed by that month's
// levels, the month's last row filled out with blanks. Items are LevelData objects told apart by their uuid
// (DailyItemKind): the levels themselves, month headers (carrying the online date of their month's first
// level) and three kinds of blank. Levels arrive newest first, a page at a time; the sequence remembers the
// month it is in, so a page that goes on with the same month adds no header. Only the month number is
// compared, not the year. Not thread-safe: DailyDataList guards it with its lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "level/LevelData.h"

namespace hp::catalogue {

enum class DailyItemKind {
    Level,
    MonthHeader,  // uuid ""
    MonthBlank,   // "0": after a month's last level, to the end of its row
    HeaderBlank,  // "00": beside a month header
    TodayBlank,   // "000": beside today's level
};

DailyItemKind KindOf(const level::LevelData& item);
// Whether a level uuid is one of the markers that name the kinds other than levels.
bool IsDailyMarker(std::string_view uuid);

// The month number (1 to 12) of a time in seconds since 1970-01-01, read without a time zone.
unsigned MonthOf(std::int64_t since1970);

class DailySequence {
public:
    // Appends a level, with the header or blanks that come before it and, for the first level, the blanks
    // that complete today's row.
    void Append(std::shared_ptr<level::LevelData> level, int perRow);
    void Clear();

    const std::vector<std::shared_ptr<level::LevelData>>& Items() const { return _items; }
    // How many levels (not headers or blanks) the sequence holds.
    std::int32_t TrueLevelCount() const { return _trueLevelCount; }

private:
    void AppendMarkers(std::string_view uuid, int count);

    std::vector<std::shared_ptr<level::LevelData>> _items;
    std::int32_t _lastMonth = 0;  // of the last level placed; 0 before the first header
    std::int32_t _lastMonthCount = 0;
    std::int32_t _trueLevelCount = 0;
};

}  // namespace hp::catalogue
