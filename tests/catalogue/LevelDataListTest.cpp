/*
 * Drives one category's paging list through a CatalogueBus against a CatalogueServer, checking
 * which pages it asks for, when it ends, what it caches and which level objects it hands out.
 * Requests are judged from the server's side: PageOffsets holds the offset of each page request
 * that arrived, retries included, so an empty vector shows that nothing was sent. Asking for a
 * level is what starts a page, and the page arrives only while the bus runs, so most tests go
 * through Get, which does both. What is in the cache and in the "LastFetchcat" setting decides how
 * the first page is served, so tests prepare these before the first Get.
 */
#include "catalogue/LevelDataList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/AppModel.h"
#include "catalogue/support/CatalogueBus.h"
#include "level/MadeLevel.h"

namespace hp::catalogue {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::CatalogueBus;
using test::CatalogueServer;
using test::Page;

class LevelDataListTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::AppModel::SetDebugMode(true);
        app.build.ServerHost = server.Host();
        run = std::make_unique<CatalogueBus>(app);
    }
    void TearDown() override {
        run.reset();
        // Debug mode is set through a static call, so it would carry over into the next test in
        // the process if it were not reset here. The bus is gone by then.
        app::AppModel::ResetDebugModeForTests();
    }

    // Asks for `index` and waits until the page it may have started has been taken in.
    std::shared_ptr<level::LevelData> Get(LevelDataList& list, int index) {
        // The level is taken before the loop runs, so an index that was not loaded yet answers
        // null here even though its page has arrived by the time Get returns. Tests that want the
        // new level ask the list again.
        auto level = list.GetLevelData(index);
        // An EXPECT, because the ASSERT macros return from the function without a value and so
        // cannot be used in one that returns a level.
        EXPECT_TRUE(run->RunUntil([&] { return !list.IsFetching(); })) << "the page did not arrive";
        run->Settle();
        return level;
    }

    // A list whose first page, `count` levels, comes from the cache and is fresh, so nothing is requested.
    std::shared_ptr<LevelDataList> ListFromFreshCache(int count) {
        run->Run(run->cache->SetAPICache(run->api->GetApiLevelListKey("cat"), Bytes(Page("c1", 0, count))));
        // The id 1 is the category SetCategory fills on the server; the uuid "cat" is what the
        // cache key and the "LastFetchcat" setting are built from. The two are independent, so a
        // list finds the seeded page by uuid alone.
        auto list = run->MakeList(1, "cat");
        // Makes the cached page's age zero. A list without a stamp counts as never fetched and
        // would refresh page 0 from the server, which would put a 0 into PageOffsets and spoil the
        // callers' counts.
        list->SetLastFetchTime(app.driver.clock.LocalNow());
        Get(*list, 0);
        EXPECT_EQ(list->Count(), static_cast<std::size_t>(count));
        EXPECT_FALSE(list->GetEnding()) << "a cached page never ends the list";
        return list;
    }

    CatalogueServer server;
    hp::test::TestApp app;
    // Declared last and so destroyed first: the bus is built on the app and talks to the server,
    // and both must still exist while it shuts down.
    std::unique_ptr<CatalogueBus> run;
};

struct TriggerCase {
    int loaded;
    int firstFetching;  // round(0.6 × loaded)
};

// LevelDataListTest already derives from Test, so the parameter is mixed in with
// WithParamInterface; TestWithParam would bring in a second Test base.
class PagingTrigger : public LevelDataListTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PagingTrigger, TheNextPageStartsAtSixtyPercentOfTheLevelsLoaded) {
    auto c = GetParam();
    // With 200 levels the page after either starting count is a full one, which is why the count
    // below grows by exactly 48: from 48 to 96 and from 5 to 53.
    server.SetCategory(1, 200);
    auto list = ListFromFreshCache(c.loaded);
    ASSERT_EQ(server.PageOffsets(), std::vector<int>{});

    // The index just under the threshold is already loaded, so a level comes back and the request
    // is the only thing that could differ between this call and the next.
    EXPECT_NE(Get(*list, c.firstFetching - 1), nullptr);
    EXPECT_EQ(server.PageOffsets(), std::vector<int>{}) << "below the threshold nothing is requested";
    EXPECT_NE(Get(*list, c.firstFetching), nullptr);
    EXPECT_EQ(server.PageOffsets(), std::vector<int>{c.loaded}) << "the next page starts after the levels held";
    EXPECT_EQ(list->Count(), static_cast<std::size_t>(c.loaded + 48));
    // The number in a uuid is the level's position in the category, so finding "c1-48" at index 48
    // shows that the new page was appended with no gap and no overlap.
    EXPECT_EQ(list->GetLevelData(c.loaded)->Uuid(), "c1-" + std::to_string(c.loaded));
}

// 0.6 × 48 is 28.8, which rounds to 29, so index 28 must stay quiet; cutting off the fraction
// would start the page one level early. 0.6 × 5 is exactly 3, which checks that the threshold
// follows the levels held and not the page size.
INSTANTIATE_TEST_SUITE_P(Cases, PagingTrigger, ::testing::Values(TriggerCase{48, 29}, TriggerCase{5, 3}),
                         [](const auto& info) { return std::to_string(info.param.loaded) + "Loaded"; });

TEST_F(LevelDataListTest, AnIndexPastTheLevelsIsNullAndANegativeOneAsksForNothing) {
    auto list = ListFromFreshCache(5);
    EXPECT_EQ(list->GetLevelData(-1), nullptr);
    EXPECT_EQ(server.PageOffsets(), std::vector<int>{});
    EXPECT_EQ(list->GetLevelData(5), nullptr) << "not loaded yet; the next page has been asked for";
    // GetLevelData was called directly, without the wait in Get, so the loop has to run here
    // before the server can have seen the request.
    run->RunUntil([&] { return !list->IsFetching(); });
    EXPECT_EQ(server.PageOffsets(), std::vector<int>{5});
}

// The offsets and endedAfter must have the same length: the test makes one Get per offset and
// records one ending flag after each.
struct EndingCase {
    const char* name;
    int levels;                    // in the category on the server
    std::vector<int> offsets;      // the pages asked for while scrolling to the end
    std::vector<bool> endedAfter;  // whether the list has ended after each of them
};

class PageEnding : public LevelDataListTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(PageEnding, AShortPageEndsTheListAndAFullOneLeavesItOpen) {
    const auto& c = GetParam();
    server.SetCategory(1, c.levels);
    auto list = run->MakeList(1, "cat");
    std::vector<bool> ended;
    for (std::size_t page = 0; page < c.offsets.size(); ++page) {
        // The index equal to Count is the first one not held, so it lies past the threshold for
        // any count and asks for the next page. On an empty list it is 0, which starts the first.
        Get(*list, static_cast<int>(list->Count()));
        ended.push_back(list->GetEnding());
    }
    EXPECT_EQ(server.PageOffsets(), c.offsets);
    EXPECT_EQ(ended, c.endedAfter);
    EXPECT_EQ(list->Count(), static_cast<std::size_t>(c.levels));

    Get(*list, static_cast<int>(list->Count()));
    EXPECT_EQ(server.PageOffsets(), c.offsets) << "an ended list asks for nothing more";
}

// A page holds 48 levels. With 30 the first page is short and ends the list. With exactly 48 the
// first page is full, so only an empty second page at offset 48 can reveal the end. With 100 the
// pages bring 48, 48 and 4, and the third ends it.
INSTANTIATE_TEST_SUITE_P(Cases, PageEnding,
                         ::testing::Values(EndingCase{"ThirtyLevels", 30, {0}, {true}},
                                           EndingCase{"ExactlyOnePage", 48, {0, 48}, {false, true}},
                                           EndingCase{"TwoPagesAndABit", 100, {0, 48, 96}, {false, false, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelDataListTest, ANetworkFailureKeepsTheListOpenAndTheNextRequestTriesAgain) {
    server.SetCategory(1, 10);
    // The forced reply answers each request until Force is called again, so the retries meet it as
    // well.
    server.Force(hp::test::ServerReply{.Status = 503, .Reason = "Service Unavailable", .Body = "busy"});
    auto list = run->MakeList(1, "cat");
    std::vector<bool> completions;
    list->SetCompletedCallback([&](bool replaceAll) { completions.push_back(replaceAll); });

    Get(*list, 0);
    // All three attempts belong to one Get and ask for the same offset. The extra parentheses keep
    // the preprocessor from splitting the macro's arguments at the commas inside the braces.
    EXPECT_EQ(server.PageOffsets(), (std::vector<int>{0, 0, 0})) << "three attempts";
    EXPECT_FALSE(list->GetEnding());
    EXPECT_EQ(completions, std::vector<bool>{}) << "a failed page tells the grid nothing";

    server.Force(std::nullopt);
    // The list still holds nothing and is still open, so index 0 starts the same page again. Its
    // 10 levels are fewer than 48, so this one page also ends the list.
    Get(*list, 0);
    EXPECT_EQ(list->Count(), 10u);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_TRUE(list->GetEnding());
}

// Here the server does answer, unlike with the 503, so the list treats the page as received: it
// ends and tells its callback, although it holds no levels. Keeping the text out of the cache
// means that a later list does not start from it.
TEST_F(LevelDataListTest, AnAnswerThatIsNoPageEndsTheListAndIsNotCached) {
    server.Force(hp::test::ServerReply{.Body = "<html>please log in</html>"});
    auto list = run->MakeList(1, "cat");
    std::vector<bool> completions;
    list->SetCompletedCallback([&](bool replaceAll) { completions.push_back(replaceAll); });

    Get(*list, 0);
    EXPECT_TRUE(list->GetEnding());
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(list->Count(), 0u);
    EXPECT_EQ(run->Cached(run->api->GetApiLevelListKey("cat")), std::nullopt);
}

TEST_F(LevelDataListTest, AFetchedFirstPageIsCachedAndStampedButLaterPagesAreNot) {
    server.SetCategory(1, 60);
    auto list = run->MakeList(1, "cat");
    Get(*list, 0);
    EXPECT_EQ(run->Cached(run->api->GetApiLevelListKey("cat")), Page("c1", 0, 48));
    EXPECT_EQ(app.settings->GetString("LastFetchcat"), "2026-03-01T08:15:00");

    // The clock moves from 08:15 to 10:15 so that a stamp rewritten by the second page would show.
    // Index 40 is past the threshold of 29, so the Get below fetches the remaining 12 levels.
    app.driver.clock.Advance(2h);
    Get(*list, 40);
    EXPECT_EQ(list->Count(), 60u);
    EXPECT_EQ(run->Cached(run->api->GetApiLevelListKey("cat")), Page("c1", 0, 48));
    EXPECT_EQ(app.settings->GetString("LastFetchcat"), "2026-03-01T08:15:00")
        << "the stamp says how old the cached first page is";
}

TEST_F(LevelDataListTest, AStaleCachedPageShowsAtOnceAndIsReplacedByTheServersInTheBackground) {
    // No fetch time is set, so the cached page counts as stale. The "old" prefix tells its levels
    // apart from the server's "c1" ones.
    run->Run(run->cache->SetAPICache(run->api->GetApiLevelListKey("cat"), Bytes(Page("old", 0, 3))));
    server.SetCategory(1, 5);
    auto list = run->MakeList(1, "cat");
    std::vector<std::vector<std::string>> shown;
    // Capturing the list by reference matters: the list stores this callback, and a captured
    // shared_ptr copy would make the list own itself and never be freed.
    list->SetCompletedCallback([&](bool) {
        std::vector<std::string> uuids;
        for (const auto& level : list->DataList()) uuids.push_back(level->Uuid());
        shown.push_back(uuids);
    });

    Get(*list, 0);
    // Two completions from one Get: the cached page first, then the server's. The second holds 5
    // levels and not 8, so the refresh replaced the cached levels instead of adding to them.
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"old-0", "old-1", "old-2"},
                                                            {"c1-0", "c1-1", "c1-2", "c1-3", "c1-4"}}));
    EXPECT_EQ(server.PageOffsets(), std::vector<int>{0});
    EXPECT_EQ(run->Cached(run->api->GetApiLevelListKey("cat")), Page("c1", 0, 5));
    EXPECT_TRUE(list->GetEnding());
}

TEST_F(LevelDataListTest, AnUnreadableCachedPageIsPassedOverForTheServers) {
    // This is valid JSON, but the uuid field holds a number where text is expected, so the page
    // fails on its types and not on its syntax.
    run->Run(run->cache->SetAPICache(run->api->GetApiLevelListKey("cat"), Bytes("[{\"paint_stamp\": 7}]")));
    server.SetCategory(1, 2);
    auto list = run->MakeList(1, "cat");
    // With a fresh stamp, age gives no reason to fetch, so the request to the server can only come
    // from the cached page not reading.
    list->SetLastFetchTime(app.driver.clock.LocalNow());
    Get(*list, 0);
    EXPECT_EQ(list->Count(), 2u);
    EXPECT_EQ(server.PageOffsets(), std::vector<int>{0});
}

struct NeedFetchCase {
    const char* name;
    std::optional<std::chrono::minutes> sinceFetch;  // none: never fetched
    int validityHours;
    // Sets the last run 24 hours or 1 hour before the test clock. The clock starts at 08:15, so
    // one hour back is 07:15 on the same date, while 24 hours back is the day before.
    bool firstLaunchToday;
    bool expected;
};

class NeedFetchRule : public ::testing::TestWithParam<NeedFetchCase> {};

TEST_P(NeedFetchRule, AStalePageOrTheDaysFirstLaunchFetches) {
    const auto& c = GetParam();
    CatalogueServer server;
    hp::test::TestApp app;
    app.build.ServerHost = server.Host();
    CatalogueBus run(app);
    // The last run was yesterday, or earlier today.
    run.appModel->SetLastRunTime(app.driver.clock.LocalNow() - (c.firstLaunchToday ? 24h : 1h));
    run.config->ApiCacheValidityTime = c.validityHours;
    auto list = run.MakeList(1, "cat");
    if (c.sinceFetch) list->SetLastFetchTime(app.driver.clock.LocalNow() - *c.sinceFetch);

    EXPECT_EQ(list->NeedFetch(), c.expected);
    if (!c.sinceFetch) {
        // A list without a stamp leaves this earliest date in the settings, so never having been
        // fetched is stored as a very old fetch.
        EXPECT_EQ(app.settings->GetString("LastFetchcat"), "0001-01-01T00:00:00");
    }
}

// Six hours are 360 minutes: an age of 359 is fresh and 360 is stale, so the limit itself already
// fetches. That is also why a validity of 0 fetches at age 0. The first launch of the day
// overrides an age of only 10 minutes.
INSTANTIATE_TEST_SUITE_P(Cases, NeedFetchRule,
                         ::testing::Values(NeedFetchCase{"NeverFetched", std::nullopt, 6, false, true},
                                           NeedFetchCase{"JustUnderTheValidity", 359min, 6, false, false},
                                           NeedFetchCase{"AtTheValidity", 360min, 6, false, true},
                                           NeedFetchCase{"FreshButTheDaysFirstLaunch", 10min, 6, true, true},
                                           NeedFetchCase{"ValidityZeroAlwaysFetches", 0min, 0, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelDataListTest, AnUnreadableFetchStampCountsAsNeverFetched) {
    app.settings->SetString("LastFetchcat", "yesterday");
    auto list = run->MakeList(1, "cat");
    EXPECT_TRUE(list->NeedFetch());
    EXPECT_EQ(app.settings->GetString("LastFetchcat"), "0001-01-01T00:00:00");
}

// A level listed in two categories is one object, and a level the gallery holds is the gallery's object:
// progress made from any tile is the progress of every tile.
TEST_F(LevelDataListTest, LevelsAreSharedWithTheGalleryAndAcrossCategories) {
    auto painted = std::make_shared<level::LevelData>();
    painted->LevelUuid = "c1-1";
    painted->LevelAllCategories = "Old";
    painted->LevelSave->LevelPlaybackIndex = {3, 1, 2};
    // The level has to be in the gallery before either list reads its page, because its uuid is
    // matched to an existing object as the records are read.
    run->gallery->PreAddLevel(painted);
    server.SetCategory(1, 3);

    // Both lists have server id 1 and so receive the same records, but their uuids differ, so each
    // has its own cache entry and fetches for itself.
    auto first = run->MakeList(1, "first");
    auto second = run->MakeList(1, "second");
    Get(*first, 0);
    Get(*second, 0);

    ASSERT_EQ(first->Count(), 3u);
    ASSERT_EQ(second->Count(), 3u);
    EXPECT_EQ(first->GetLevelData(1), painted) << "the gallery's object, not a copy";
    EXPECT_EQ(painted->LevelAllCategories, std::optional<std::string>("")) << "the page's categories";
    EXPECT_EQ(painted->LevelTag, app::LevelTagType::New) << "the page's tag";
    EXPECT_EQ(painted->LevelSave->LevelPlaybackIndex, (std::vector<std::int32_t>{3, 1, 2})) << "its progress kept";
    EXPECT_EQ(painted->CacheSystem, run->cache);
    EXPECT_EQ(first->GetLevelData(0), second->GetLevelData(0)) << "one object in both categories";
    EXPECT_EQ(first->GetLevelData(2), second->GetLevelData(2));
    // Guards the equalities above, which would also hold if the lists handed out one object for
    // every record.
    EXPECT_NE(first->GetLevelData(0), first->GetLevelData(2));
}

TEST_F(LevelDataListTest, ARecordIsReadIntoTheLevelAsTheCatalogueUsesIt) {
    // The records cover a full one with an unknown nested field, a null, one without a uuid and
    // one with nothing but a uuid.
    server.Force(hp::test::ServerReply{.Body = R"([{"paint_stamp": "a", "canvas_size": "wallpaper",
        "paint_color": "colored", "internet_calendar": 1767225600, "edge_stamp": 5, "key_type": 1,
        "image512_link": "https://t/a.webp", "cell_titles": "Animals,Food", "compressed_art_v2": "https://p/a.zip",
        "extra": {"nested": [1, {"deep": null}]}}, null, {"canvas_size": "normal"}, {"paint_stamp": "b"}])"});
    auto list = run->MakeList(1, "cat");
    // Set before the page is read, because the flag is handed on to the levels made from it, as
    // checked further down.
    list->UseOfflineCache = true;
    Get(*list, 0);

    ASSERT_EQ(list->Count(), 2u) << "a null record and one without a uuid are left out";
    auto a = list->GetLevelData(0);
    EXPECT_EQ(a->LevelUuid, std::optional<std::string>("a"));
    EXPECT_EQ(a->LevelSize, app::LevelSizeType::Wallpaper);
    EXPECT_EQ(a->LevelColor, app::LevelColorType::Color);
    EXPECT_EQ(a->LevelOnlineDate, 1767225600);
    EXPECT_EQ(a->LevelTag, app::LevelTagType::Hot);
    EXPECT_EQ(a->LevelLock, app::LevelLockType::AD);
    EXPECT_EQ(a->LevelThumbUrl, std::optional<std::string>("https://t/a.webp"));
    EXPECT_EQ(a->LevelDataUrl, std::optional<std::string>("https://p/a.zip"));
    EXPECT_EQ(a->LevelAllCategories, std::optional<std::string>("Animals,Food"));
    EXPECT_TRUE(a->UseOfflineCache);
    EXPECT_EQ(a->NetworkSystem, run->network);
    ASSERT_NE(a->LevelSave, nullptr);
    auto b = list->GetLevelData(1);
    EXPECT_EQ(b->LevelLock, app::LevelLockType::None) << "a missing key_type reads as 0";
    EXPECT_EQ(b->LevelTag, app::LevelTagType::New) << "a missing edge_stamp reads as 0, which is new";
    EXPECT_EQ(b->LevelThumbUrl, std::nullopt);
    EXPECT_TRUE(list->GetEnding()) << "four records are a short page";
}

// A level the player made has a uuid the device gave it; a server record of that uuid would turn the player's
// level into a catalogue one (its categories, its tag, a tile in the library), so it names no level.
TEST_F(LevelDataListTest, ARecordNamingALevelThePlayerMadeIsLeftOutAndTheMadeLevelKeepsItsOwnRecord) {
    auto made = std::make_shared<level::LevelData>();
    made->LevelUuid = level::NewMadeLevelUuid();
    run->gallery->PreAddLevel(made);
    // The first record carries the made level's uuid along with a category and a tag that would
    // show on the level if the record were applied; the second is an ordinary one that must still
    // get through.
    server.Force(hp::test::ServerReply{.Body = R"([{"paint_stamp": ")" + *made->LevelUuid +
                                               R"(", "cell_titles": "Animals", "edge_stamp": 1}, {"paint_stamp": "b"}])"});
    auto list = run->MakeList(1, "cat");
    Get(*list, 0);

    ASSERT_EQ(list->Count(), 1u);
    EXPECT_EQ(list->GetLevelData(0)->LevelUuid, std::optional<std::string>("b"));
    // Still unset, and not an empty string, which is what a gallery level named by a catalogue
    // page ends up with when the page gives no categories.
    EXPECT_EQ(made->LevelAllCategories, std::nullopt) << "the page's categories never reach the made level";
    EXPECT_EQ(made->LevelTag, app::LevelTagType::None);
}

}  // namespace
}  // namespace hp::catalogue
