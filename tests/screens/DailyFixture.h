// The daily page on the test platform: the library's fixture (LibraryFixture.h) with a daily calendar made
// from JSON pages written here, its thumbnails in the cache beforehand, and a clock set to the calendar's
// day. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LibraryFixture.h"
#include "catalogue/DailyDataList.h"
#include "catalogue/DailyModel.h"
#include "screens/daily/DailyController.h"

namespace hp::screens::test {

// Seconds since 1970 of a day's start, as the server writes online times.
inline std::int64_t DaySeconds(std::chrono::year_month_day date) {
    using namespace std::chrono;
    return duration_cast<seconds>(sys_days{date}.time_since_epoch()).count();
}

// A daily level named after its day ("2026-03-10"), online at its start.
inline LevelRecord DailyLevel(std::chrono::year_month_day date) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    LevelRecord level{name};
    level.onlineDate = DaySeconds(date);
    return level;
}

// `count` daily levels, one a day back from `today`.
inline std::vector<LevelRecord> DaysBackFrom(std::chrono::year_month_day today, int count) {
    std::vector<LevelRecord> levels;
    for (int i = 0; i < count; ++i)
        levels.push_back(DailyLevel(std::chrono::year_month_day{std::chrono::sys_days{today} - std::chrono::days{i}}));
    return levels;
}

class DailyTest : public LibraryTest {
protected:
    using LibraryTest::LibraryTest;

    // The clock at noon of `today`.
    void SetToday(std::chrono::year_month_day today) {
        app.driver.clock.SetLocalNow(async::LocalTime{std::chrono::local_days{today} + std::chrono::hours(12)});
    }

    // The daily list with these levels as its first page, fetched just now, so nothing more is asked for
    // until the page scrolls to its end.
    std::shared_ptr<catalogue::DailyDataList> MakeDaily(const std::vector<LevelRecord>& levels) {
        auto list = std::make_shared<catalogue::DailyDataList>(*bus, library->LevelPool(), 50);
        nlohmann::json page = nlohmann::json::array();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const LevelRecord& level = levels[i];
            page.push_back({{"paint_stamp", level.uuid},
                            {"image512_link", ThumbUrl(level.uuid)},
                            {"compressed_art_v2", "https://levels.example.org/" + level.uuid + ".zip"},
                            {"edge_stamp", level.tag},
                            {"key_type", level.lock},
                            {"internet_calendar", level.onlineDate}});
            SeedThumbnail(level.uuid, static_cast<int>(i), thumbnailSide, level.painted);
        }
        const std::string text = page.dump();
        auto load = [](catalogue::DailyDataList& target, fs::Bytes bytes) -> async::Task<void> {
            co_await target.LoadLevelDataFromJson(std::move(bytes), false);
        };
        Run(load(*list, fs::Bytes(text.begin(), text.end())));
        list->SetLastFetchTime(app.driver.clock.LocalNow());
        daily->DailyDataList = list;
        return list;
    }

    DailyController& OpenDaily() {
        ui::Node& page = DailyController::Build(host->Root(), Context());
        auto& controller = *page.GetComponent<DailyController>();
        Launch();
        page.SetActive(true);
        EXPECT_TRUE(platform->RunUntil([&] { return controller.Started(); })) << "the daily page did not start";
        Step(500ms);
        return controller;
    }

    // The names of the items the grid shows, in index order.
    static std::vector<std::string> ShownNames(DailyController& page) {
        std::vector<std::string> names;
        std::vector<int> indices = page.ssvDailyList.ShownIndices();
        std::sort(indices.begin(), indices.end());
        for (int index : indices) names.push_back(page.ssvDailyList.ShownItem(index)->Name());
        return names;
    }
};

}  // namespace hp::screens::test
