/*
 * Builds a flat list of grid cells in which marker objects stand for the cells that are not
 * levels. Append works from running counts: it closes the previous month's last row, opens the new
 * month, places the level and, after the very first one, completes that row. KindOf tells the
 * cells apart by uuid alone, so the marker uuids must stay distinct from each other and from real
 * level uuids.
 */
#include "catalogue/DailySequence.h"

#include <chrono>
#include <string>
#include <utility>

namespace hp::catalogue {

namespace {

constexpr std::string_view kMonthHeader = "";
constexpr std::string_view kMonthBlank = "0";
constexpr std::string_view kHeaderBlank = "00";
constexpr std::string_view kTodayBlank = "000";

std::shared_ptr<level::LevelData> Marker(std::string_view uuid, std::int64_t onlineDate = 0) {
    auto item = std::make_shared<level::LevelData>();
    item->LevelUuid = std::string(uuid);
    item->LevelOnlineDate = onlineDate;
    return item;
}

}  // namespace

DailyItemKind KindOf(const level::LevelData& item) {
    const std::string& uuid = item.Uuid();
    if (uuid == kMonthHeader) return DailyItemKind::MonthHeader;
    if (uuid == kMonthBlank) return DailyItemKind::MonthBlank;
    if (uuid == kHeaderBlank) return DailyItemKind::HeaderBlank;
    if (uuid == kTodayBlank) return DailyItemKind::TodayBlank;
    return DailyItemKind::Level;
}

bool IsDailyMarker(std::string_view uuid) {
    return uuid == kMonthHeader || uuid == kMonthBlank || uuid == kHeaderBlank || uuid == kTodayBlank;
}

unsigned MonthOf(std::int64_t since1970) {
    using namespace std::chrono;
    // floor, unlike a truncating cast, puts times before 1970 on the right day: -1 falls on
    // 1969-12-31 and answers 12.
    const year_month_day date{floor<days>(sys_seconds{seconds{since1970}})};
    return static_cast<unsigned>(date.month());
}

void DailySequence::Append(std::shared_ptr<level::LevelData> level, int perRow) {
    const auto month = static_cast<std::int32_t>(MonthOf(level->LevelOnlineDate));
    // The first level skips this block and leaves _lastMonth at 0, which no month equals, so the
    // second level opens a header even when both share a month.
    if (month != _lastMonth && _trueLevelCount > 0) {
        // With perRow 3, a month of 4 levels leaves 4 % 3 = 1 in its last row and gets 2 blanks; 6
        // levels leave 0, and the outer % turns 3 into 0. perRow must be above zero.
        AppendMarkers(kMonthBlank, (perRow - _lastMonthCount % perRow) % perRow);
        _items.push_back(Marker(kMonthHeader, level->LevelOnlineDate));
        AppendMarkers(kHeaderBlank, perRow - 1);
        _lastMonth = month;
        _lastMonthCount = 0;
    }
    ++_lastMonthCount;
    ++_trueLevelCount;
    _items.push_back(std::move(level));
    if (_trueLevelCount == 1) {
        AppendMarkers(kTodayBlank, perRow - 1);
        // The first level stands outside the month rows, so it must not count towards the padding
        // of the month that follows.
        _lastMonthCount = 0;
    }
}

void DailySequence::Clear() {
    _items.clear();
    _lastMonth = 0;
    _lastMonthCount = 0;
    _trueLevelCount = 0;
}

void DailySequence::AppendMarkers(std::string_view uuid, int count) {
    for (int i = 0; i < count; ++i) _items.push_back(Marker(uuid));
}

}  // namespace hp::catalogue
