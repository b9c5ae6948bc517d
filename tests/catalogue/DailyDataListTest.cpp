#include "catalogue/DailyDataList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "catalogue/support/CatalogueBus.h"
#include "support/LogCapture.h"

namespace hp::catalogue {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using hp::test::DailyRecord;
using test::Bytes;
using test::CatalogueBus;
using test::CatalogueServer;

// Seconds since 1970 of a day's start, as the server writes online times.
long long Day(int y, unsigned m, unsigned d) {
    using namespace std::chrono;
    return duration_cast<seconds>(sys_days{year{y} / month{m} / day{d}}.time_since_epoch()).count();
}

// A level named after its day ("2026-03-10"), online at the start of it.
Json DayLevel(int y, unsigned m, unsigned d) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d-%02u-%02u", y, m, d);
    return DailyRecord(name, Day(y, m, d));
}

std::string PageOf(const std::vector<Json>& records) { return Json(records).dump(); }

// `count` levels, one a day back from March 30, 2026.
std::vector<Json> DaysBack(int count) {
    using namespace std::chrono;
    std::vector<Json> records;
    for (int i = 0; i < count; ++i) {
        const year_month_day date{sys_days{2026y / March / 30} - days{i}};
        records.push_back(DayLevel(static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                                   static_cast<unsigned>(date.day())));
    }
    return records;
}

// The sequence as text: a level by its uuid, a header as "#" and the uuid-style day of its online time, the
// blanks by their markers.
std::vector<std::string> Describe(const std::vector<std::shared_ptr<level::LevelData>>& items) {
    std::vector<std::string> described;
    for (const auto& item : items) {
        if (KindOf(*item) != DailyItemKind::MonthHeader) {
            described.push_back(item->Uuid());
            continue;
        }
        using namespace std::chrono;
        const year_month_day date{floor<days>(sys_seconds{seconds{item->LevelOnlineDate}})};
        char text[16];
        std::snprintf(text, sizeof text, "#%04d-%02u-%02u", static_cast<int>(date.year()),
                      static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
        described.emplace_back(text);
    }
    return described;
}

class DailyDataListTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::AppModel::SetDebugMode(true);
        app.build.ServerHost = server.Host();
        run = std::make_unique<CatalogueBus>(app);
    }
    void TearDown() override {
        run.reset();
        app::AppModel::ResetDebugModeForTests();
    }

    std::shared_ptr<DailyDataList> MakeList() {
        auto list = std::make_shared<DailyDataList>(*run->bus, run->library->LevelPool(), 50);
        list->SetCompletedCallback([this](bool replaceAll) { completions.push_back(replaceAll); });
        return list;
    }

    // Asks for `index` and waits until the page it may have started has been taken in.
    std::shared_ptr<level::LevelData> Get(DailyDataList& list, int index) {
        auto item = list.GetLevelData(index);
        EXPECT_TRUE(run->RunUntil([&] { return !list.IsFetching(); })) << "the page did not arrive";
        run->Settle();
        return item;
    }

    int Load(DailyDataList& list, const std::string& page, bool delayRefresh = false) {
        return run->Await(list.LoadLevelDataFromJson(Bytes(page), delayRefresh));
    }

    // A cached first page that is fresh, so nothing is requested for it.
    void CacheFreshPage(DailyDataList& list, const std::string& page) {
        run->Run(run->cache->SetAPICache(run->api->GetApiDailyListKey(), Bytes(page)));
        list.SetLastFetchTime(app.driver.clock.LocalNow());
    }

    CatalogueServer server;
    hp::test::TestApp app;
    std::unique_ptr<CatalogueBus> run;
    std::vector<bool> completions;
};

struct SequenceCase {
    const char* name;
    int perRow;
    std::vector<std::vector<Json>> pages;
    std::vector<std::string> expected;
};

class DailySequenceBuilding : public DailyDataListTest, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(DailySequenceBuilding, TodayHasItsRowAndEachMonthAHeaderRowAndAFilledLastRow) {
    const auto& c = GetParam();
    run->appModel->LevelsPerRow = c.perRow;
    auto list = MakeList();
    for (const auto& page : c.pages) EXPECT_EQ(Load(*list, PageOf(page)), static_cast<int>(page.size()));
    EXPECT_EQ(Describe(list->DataList()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DailySequenceBuilding,
    ::testing::Values(
        SequenceCase{
            "TwoColumns",
            2,
            {{DayLevel(2026, 3, 10), DayLevel(2026, 3, 9), DayLevel(2026, 3, 8), DayLevel(2026, 2, 28)}},
            {"2026-03-10", "000", "#2026-03-09", "00", "2026-03-09", "2026-03-08", "#2026-02-28", "00", "2026-02-28"}},
        SequenceCase{"AFollowingPageGoesOnWithTheMonth",
                     2,
                     {{DayLevel(2026, 3, 10), DayLevel(2026, 3, 9), DayLevel(2026, 3, 8), DayLevel(2026, 2, 28)},
                      {DayLevel(2026, 2, 27), DayLevel(2026, 1, 31)}},
                     {"2026-03-10", "000", "#2026-03-09", "00", "2026-03-09", "2026-03-08", "#2026-02-28", "00",
                      "2026-02-28", "2026-02-27", "#2026-01-31", "00", "2026-01-31"}},
        SequenceCase{"ThreeColumnsAndAFourLevelMonth",
                     3,
                     {{DayLevel(2026, 4, 1), DayLevel(2026, 3, 30), DayLevel(2026, 3, 29), DayLevel(2026, 3, 28),
                       DayLevel(2026, 3, 27), DayLevel(2026, 2, 10)}},
                     {"2026-04-01", "000", "000", "#2026-03-30", "00", "00", "2026-03-30", "2026-03-29", "2026-03-28",
                      "2026-03-27", "0", "0", "#2026-02-10", "00", "00", "2026-02-10"}},
        // Only the month number tells months apart: March a year earlier follows March without a header.
        SequenceCase{"TheSameMonthOfAnotherYearOpensNoHeader",
                     2,
                     {{DayLevel(2026, 3, 10), DayLevel(2026, 3, 9), DayLevel(2025, 3, 20)}},
                     {"2026-03-10", "000", "#2026-03-09", "00", "2026-03-09", "2025-03-20"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyDataListTest, ABackgroundRefreshReplacesTheSequenceWithTheFreshFirstPage) {
    auto list = MakeList();
    Load(*list, PageOf({DayLevel(2026, 3, 9), DayLevel(2026, 3, 8), DayLevel(2026, 2, 28)}));
    Load(*list, PageOf({DayLevel(2026, 2, 27)}));
    EXPECT_EQ(Load(*list, PageOf({DayLevel(2026, 3, 10), DayLevel(2026, 3, 9)}), true), 2);
    EXPECT_EQ(Describe(list->DataList()),
              (std::vector<std::string>{"2026-03-10", "000", "#2026-03-09", "00", "2026-03-09"}))
        << "the month and the counts start over with the sequence";
    EXPECT_EQ(list->TrueLevelCount(), 2);
}

TEST_F(DailyDataListTest, TheItemAtSixtyPercentOfTheSequenceStartsTheNextPage) {
    // Today and its blank; March's header row, 29 levels and a blank; February's header row and 14 levels.
    auto list = MakeList();
    server.SetDaily(DaysBack(80));
    CacheFreshPage(*list, PageOf(DaysBack(44)));
    Get(*list, 0);
    ASSERT_EQ(list->Count(), 50u);
    ASSERT_EQ(server.DailyOffsets(), std::vector<int>{}) << "the fresh cached page is the first page";

    EXPECT_NE(Get(*list, 29), nullptr);
    EXPECT_EQ(server.DailyOffsets(), std::vector<int>{}) << "29 < 30: nothing is requested";
    EXPECT_NE(Get(*list, 30), nullptr);
    EXPECT_EQ(server.DailyOffsets(), std::vector<int>{44}) << "the next page starts after the records held";
    EXPECT_EQ(list->TrueLevelCount(), 80);
    EXPECT_EQ(completions, (std::vector<bool>{false, false}));
}

struct EndingCase {
    int records;
    bool ended;
};

class DailyPageEnding : public DailyDataListTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(DailyPageEnding, APageOfFewerThanFiftyRecordsEndsTheList) {
    server.SetDaily(DaysBack(GetParam().records));
    auto list = MakeList();
    Get(*list, 0);
    EXPECT_EQ(list->TrueLevelCount(), GetParam().records);
    EXPECT_EQ(list->GetEnding(), GetParam().ended);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(run->Cached(run->api->GetApiDailyListKey()), PageOf(DaysBack(GetParam().records)))
        << "the first page is kept for the next start";
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyPageEnding, ::testing::Values(EndingCase{50, false}, EndingCase{49, true}),
                         [](const auto& info) { return std::to_string(info.param.records) + "Records"; });

TEST_F(DailyDataListTest, AStaleCachedPageShowsAtOnceAndTheServersReplacesItInTheBackground) {
    server.SetDaily({DayLevel(2026, 3, 11), DayLevel(2026, 3, 10)});
    auto list = MakeList();
    run->Run(run->cache->SetAPICache(run->api->GetApiDailyListKey(), Bytes(PageOf({DayLevel(2026, 3, 10)}))));
    list->SetLastFetchTime(app.driver.clock.LocalNow() - 7h);

    Get(*list, 0);
    EXPECT_EQ(completions, (std::vector<bool>{false, true})) << "the cached page, then the replacement";
    EXPECT_EQ(server.DailyOffsets(), std::vector<int>{0});
    EXPECT_EQ(Describe(list->DataList()),
              (std::vector<std::string>{"2026-03-11", "000", "#2026-03-10", "00", "2026-03-10"}));
    EXPECT_TRUE(list->GetEnding());
    EXPECT_EQ(app.settings->GetString(DailyDataList::kLastFetchKey),
              app::FormatSortableTime(app.driver.clock.LocalNow()));
}

// A cached page without a day would be read again at every refresh of the grid; the server's answer ends the
// list instead.
TEST_F(DailyDataListTest, AnEmptyCachedPageIsPassedOverForTheServersWhichEndsTheList) {
    auto list = MakeList();
    CacheFreshPage(*list, "[]");
    Get(*list, 0);
    EXPECT_EQ(server.DailyOffsets(), std::vector<int>{0});
    EXPECT_TRUE(list->GetEnding());
    Get(*list, 0);
    EXPECT_EQ(server.DailyOffsets(), std::vector<int>{0}) << "an ended list asks for nothing more";
}

struct NeedFetchCase {
    const char* name;
    std::optional<std::chrono::minutes> sinceFetch;  // none: never fetched
    bool firstLaunchToday;
    bool expected;
};

class DailyNeedFetchRule : public DailyDataListTest, public ::testing::WithParamInterface<NeedFetchCase> {};

TEST_P(DailyNeedFetchRule, AStaleCalendarOrTheDaysFirstLaunchFetches) {
    const auto& c = GetParam();
    run->appModel->SetLastRunTime(app.driver.clock.LocalNow() - (c.firstLaunchToday ? 24h : 1h));
    run->config->ApiCacheValidityTime = 6;
    auto list = MakeList();
    if (c.sinceFetch) list->SetLastFetchTime(app.driver.clock.LocalNow() - *c.sinceFetch);
    EXPECT_EQ(list->NeedFetch(), c.expected);
    if (!c.sinceFetch) {
        EXPECT_EQ(app.settings->GetString("LastFetchDaily"), "0001-01-01T00:00:00");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyNeedFetchRule,
                         ::testing::Values(NeedFetchCase{"NeverFetched", std::nullopt, false, true},
                                           NeedFetchCase{"JustUnderTheValidity", 359min, false, false},
                                           NeedFetchCase{"AtTheValidity", 360min, false, true},
                                           NeedFetchCase{"FreshButTheDaysFirstLaunch", 10min, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyDataListTest, ANetworkFailureCallsNothingBackAndTheNextRequestTriesAgain) {
    server.SetDaily(DaysBack(3));
    server.Force(hp::test::ServerReply{.Status = 503, .Reason = "Service Unavailable", .Body = "busy"});
    auto list = MakeList();
    Get(*list, 0);
    EXPECT_EQ(server.DailyOffsets().size(), 10u) << "ten attempts";
    EXPECT_FALSE(list->GetEnding());
    EXPECT_EQ(completions, std::vector<bool>{});

    server.Force(std::nullopt);
    Get(*list, 0);
    EXPECT_EQ(list->TrueLevelCount(), 3);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

struct BadPageCase {
    const char* name;
    std::string body;
    std::string logged;
};

class DailyBadPage : public DailyDataListTest, public ::testing::WithParamInterface<BadPageCase> {};

// An answer that is no page leaves the cached calendar, is not cached and ends nothing: the page is asked
// for again, and a sound answer then shows.
TEST_P(DailyBadPage, LeavesTheCachedCalendarAndIsAskedForAgain) {
    const auto& c = GetParam();
    auto list = MakeList();
    const std::string cached = PageOf({DayLevel(2026, 3, 10), DayLevel(2026, 3, 9)});
    run->Run(run->cache->SetAPICache(run->api->GetApiDailyListKey(), Bytes(cached)));
    server.Force(hp::test::ServerReply{.Body = c.body});
    hp::test::LogCapture log;

    Get(*list, 0);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Joined();
    EXPECT_TRUE(log.Contains("Get daily failed: server error")) << log.Joined();
    EXPECT_EQ(list->TrueLevelCount(), 2) << "the cached calendar stays";
    EXPECT_FALSE(list->GetEnding());
    EXPECT_EQ(run->Cached(run->api->GetApiDailyListKey()), cached);

    server.Force(std::nullopt);
    server.SetDaily(DaysBack(10));
    Get(*list, 3);
    EXPECT_EQ(list->TrueLevelCount(), 10) << "the next page was asked for and came";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DailyBadPage,
    ::testing::Values(BadPageCase{"NotJson", "<html>please log in</html>", "the body is no JSON"},
                      BadPageCase{"AnObject", R"({"levels": []})", "expected an array, found object"},
                      BadPageCase{"Truncated", R"([{"paint_stamp": "a", "internet_cal)", "the body is no JSON"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyDataListTest, UnsoundRecordsAreLeftOutWithAnErrorAndTheSoundOnesMakeTheCalendar) {
    Json noUuid = DayLevel(2026, 3, 8);
    noUuid.erase("paint_stamp");
    Json noTime = DayLevel(2026, 3, 7);
    noTime.erase("internet_calendar");
    Json wrongType = DayLevel(2026, 3, 6);
    wrongType["key_type"] = "locked";
    Json negative = DailyRecord("before-1970", -86400);
    Json farFuture = DailyRecord("far-future", 9'000'000'000'000LL);
    Json marker = DailyRecord("000", Day(2026, 3, 5));
    // A sound record with a member nested a hundred thousand deep, which the reading must not walk.
    Json nested = DayLevel(2026, 3, 4);
    nested["extra"] = "DEEP";
    std::string page = PageOf({DayLevel(2026, 3, 10), noUuid, noTime, wrongType, 17, nullptr, negative, farFuture,
                               marker, nested, DayLevel(2026, 2, 1)});
    page.replace(page.find("\"DEEP\""), 6, std::string(100000, '[') + std::string(100000, ']'));
    auto list = MakeList();
    hp::test::LogCapture log;

    EXPECT_EQ(Load(*list, page), 11);
    EXPECT_EQ(Describe(list->DataList()),
              (std::vector<std::string>{"2026-03-10", "000", "#2026-03-04", "00", "2026-03-04", "0", "#2026-02-01",
                                        "00", "2026-02-01"}));
    for (const char* why :
         {"record 1 left out: no level uuid", "record 2 left out: no online time", "record 3 left out: key_type",
          "record 4 left out", "record 5 left out", "record 6 left out: online time -86400",
          "record 7 left out: online time 9000000000000", "record 8 left out: unusable level uuid \"000\""})
        EXPECT_TRUE(log.Contains(why)) << why << "\n" << log.Joined();
}

TEST_F(DailyDataListTest, AnAnswerOfTenThousandRecordsIsTakenAsThePageAskedFor) {
    std::vector<Json> records;
    for (int i = 0; i < 10000; ++i)
        records.push_back(DailyRecord("day-" + std::to_string(i), Day(2026, 3, 1) - i * 86400LL));
    server.SetDaily(records);
    server.Force(hp::test::ServerReply{.Body = PageOf(records)});
    auto list = MakeList();
    hp::test::LogCapture log;

    Get(*list, 0);
    EXPECT_TRUE(log.Contains("10000 records where 50 were asked for")) << log.Joined();
    EXPECT_EQ(list->TrueLevelCount(), 50);
    EXPECT_FALSE(list->GetEnding());

    server.Force(std::nullopt);
    Get(*list, static_cast<int>(list->Count()) - 1);
    EXPECT_EQ(server.DailyOffsets().back(), 50) << "the next page starts after the records taken";
    EXPECT_EQ(list->TrueLevelCount(), 100);
    EXPECT_EQ(list->DataList().back()->Uuid(), "day-99");
}

// One object per level: the gallery's when it holds the level, else the one the library's pool holds, so that
// progress made from the daily page shows on the library tile and back.
TEST_F(DailyDataListTest, LevelsAreTheObjectsOfTheGalleryAndOfTheLibrary) {
    auto painted = std::make_shared<level::LevelData>();
    painted->LevelUuid = "2026-03-09";
    painted->LevelSave->LevelPlaybackIndex = {3, 1, 2};
    run->gallery->PreAddLevel(painted);
    server.SetCategory(1, 2);
    auto category = run->MakeList(1, "cat");
    category->GetLevelData(0);
    ASSERT_TRUE(run->RunUntil([&] { return category->Count() == 2; }));
    run->Settle();

    auto list = MakeList();
    Load(*list, PageOf({DailyRecord("c1-1", Day(2026, 3, 10)), DayLevel(2026, 3, 9)}));
    const auto items = list->DataList();
    EXPECT_EQ(items[0], category->GetLevelData(1)) << "the library's object";
    EXPECT_EQ(items[4], painted) << "the gallery's object";
    EXPECT_EQ(items[0]->CacheSystem, run->cache);
    EXPECT_EQ(items[4]->NetworkSystem, run->network);
}

}  // namespace
}  // namespace hp::catalogue
