/*
 * Runs whole launches and checks what becomes of the launch document, which is turned into
 * categories, banners, remote config and a new daily list. With a readable cached document a
 * launch succeeds at once and a background refresh asks the server; with none it waits for the
 * server. Tests therefore call AwaitRefresh before judging anything the refresh brings. Several
 * runs share one TestApp, which is how cache and settings pass from one run to the next. The first
 * fixture uses a server whose answers can be forced, the second a real content server process.
 */
#include "catalogue/MainSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/BusEvents.h"
#include "catalogue/support/CatalogueBus.h"
#include "catalogue/support/ContentServerProcess.h"
#include "platform/net/support/TlsPeers.h"
#include "support/TempDir.h"

namespace hp::catalogue {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;
using test::Bytes;
using test::CatalogueBus;
using test::CatalogueServer;
using test::LaunchDocument;

// Keeps the library's order, so comparing the result checks the order of the categories as well as
// their presence.
std::vector<std::string> CategoryUuids(LibraryModel& library) {
    std::vector<std::string> uuids;
    for (const auto& category : *library.CategoryData()) uuids.push_back(category.Uuid);
    return uuids;
}

// Scrolls the category's grid to its end and answers how many levels it came to.
std::size_t ScrollToEnd(CatalogueBus& run, LevelDataList& list) {
    // The guard stops the test from hanging on a list that never ends. Each round asks for the
    // first index not held, which starts one page: 60 levels take two rounds, 48 and then 12.
    for (int guard = 0; guard < 100 && !list.GetEnding(); ++guard) {
        list.GetLevelData(static_cast<int>(list.Count()));
        EXPECT_TRUE(run.RunUntil([&] { return !list.IsFetching(); }));
        // A failed page leaves the list open, so without this break an unreachable server would be
        // asked again on each of the 100 rounds.
        if (!list.GetEnding() && !list.IsFetching() && list.Count() == 0) break;  // the first page failed
    }
    return list.Count();
}

class MainSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::AppModel::SetDebugMode(true);
        app.build.ServerHost = server.Host();
        // Names a folder that is not created, so no packaged content can seed the cache and a
        // first launch really depends on the server.
        app.build.ContentPath = (app.dir.Path() / "no-offline-content").string();
    }
    void TearDown() override {
        run.reset();
        app::AppModel::ResetDebugModeForTests();
    }
    // Stands for quitting and starting the game again. The old bus goes before the settings are
    // reopened, so two runs never overlap. The reference returned by an earlier call is dead after
    // the next one; anything still needed from that run must be copied out first.
    CatalogueBus& NewRun() {
        run.reset();
        app.ReopenSettings();
        run = std::make_unique<CatalogueBus>(app);
        return *run;
    }

    CatalogueServer server;
    hp::test::TestApp app;
    std::unique_ptr<CatalogueBus> run;
};

TEST_F(MainSystemTest, WithoutACachedAnswerTheLaunchWaitsForTheServerAndCachesItsAnswer) {
    const std::string document =
        LaunchDocument({{7, "animals", "Animals"}, {1, "for-you", "For You"}}, Json{{"ForYouShowDays", 3}});
    server.SetLaunch(document);
    auto& first = NewRun();
    first.main->InitDailyData();
    // Taken before the launch so that the later comparison can show that launching prepared the
    // daily data anew.
    const auto earlier = first.daily->DailyDataList;

    EXPECT_TRUE(first.Launch());
    EXPECT_FALSE(first.main->LaunchError());
    EXPECT_EQ(server.LaunchRequests(), 1);
    EXPECT_EQ(CategoryUuids(*first.library), (std::vector<std::string>{"animals", "for-you"}));
    // The default index is a position in the list and not an id: "For You" has id 1 here only by
    // coincidence, and the test below gives it id 9 at the same position.
    EXPECT_EQ(first.library->CategoryDefaultIndex, 1);
    EXPECT_EQ(first.config->RemoteConfigJson, Json({{"ForYouShowDays", 3}}));
    // The cache keeps the server's text as it came, not a rewritten form of the parsed data.
    EXPECT_EQ(first.Cached(first.api->GetApiLaunchKey()), document);
    ASSERT_NE(first.daily->DailyDataList, nullptr);
    EXPECT_NE(first.daily->DailyDataList, earlier) << "each preparation makes a new daily list";
    EXPECT_EQ(first.daily->DailyDataList->Count(), 0u);
    EXPECT_EQ(first.EventCount("first_load_app_fail"), 0);
}

TEST_F(MainSystemTest, TheCatalogueIsBuiltFromTheLaunchDocumentInItsOrder) {
    Json launch;
    launch["kite_flying"] = Json::array({
        {{"mold_form", 5}, {"spider_web", "go"}, {"desert_mirage", "https://b.test/daily.webp"}},
        nullptr,
        {{"mold_form", 2}, {"desert_mirage", "https://b.test/url.webp"}, {"unknown", Json::array({1, 2})}},
    });
    // The lower-case "for you" stands first on purpose: a comparison that ignored case would
    // choose index 0 instead of 1.
    launch["pigeon_hole"] = Json::array({
        {{"footprint_marker", 4}, {"pigeonhole_stamp", "lower"}, {"pigeonhole_title", "for you"}},
        {{"footprint_marker", 9},
         {"pigeonhole_stamp", "fy"},
         {"pigeonhole_title", "For You"},
         {"tongue_pigeonhole_title", "Just for you"}},
        {{"footprint_marker", 3}, {"pigeonhole_stamp", "food"}, {"pigeonhole_title", "Food"}},
    });
    server.SetLaunch(launch.dump());
    auto& first = NewRun();
    // A marker value set before the launch. The document below has no config section, so the
    // marker must survive.
    first.config->RemoteConfigJson = Json{{"kept", true}};
    ASSERT_TRUE(first.Launch());

    auto categories = first.library->CategoryData();
    ASSERT_EQ(categories->size(), 3u);
    EXPECT_EQ(first.library->CategoryDefaultIndex, 1) << "only the exact name \"For You\" is the default";
    const auto& forYou = (*categories)[1];
    EXPECT_EQ(forYou.id, 9);
    EXPECT_EQ(forYou.Name, "For You");
    // The name shown comes from a field of its own, so the name that picks the default category
    // stays "For You" whatever the player reads.
    EXPECT_EQ(forYou.DisplayName, "Just for you");
    EXPECT_EQ(forYou.LevelDataList->Id(), 9);
    EXPECT_EQ(forYou.LevelDataList->Uuid(), "fy");
    EXPECT_TRUE(forYou.LevelDataList->UseOfflineCache) << "on the first run \"For You\" shows the packaged pictures";
    EXPECT_FALSE((*categories)[0].LevelDataList->UseOfflineCache);
    EXPECT_EQ(first.config->RemoteConfigJson, Json({{"kept", true}})) << "no param_config: left as it was";

    auto banners = first.library->BannerData();
    ASSERT_EQ(banners->size(), 2u) << "a null banner is left out";
    EXPECT_EQ((*banners)[0].Type, ActionType::OpenDaily);
    EXPECT_EQ((*banners)[0].ActionParam, "go");
    EXPECT_EQ((*banners)[0].Index, 1);
    EXPECT_EQ((*banners)[0].Thumbnail->Url(), "https://b.test/daily.webp");
    EXPECT_EQ((*banners)[0].Thumbnail->CacheKey(), "bannerhttps://b.test/daily.webp");
    EXPECT_EQ((*banners)[1].Type, ActionType::OpenUrl);
    // This banner is third in the document, after the null one, yet its index is 2: positions are
    // counted from 1 over the banners that are kept.
    EXPECT_EQ((*banners)[1].Index, 2);

    auto& later = NewRun();
    ASSERT_TRUE(later.Launch());
    // Waiting for the refresh means that the check covers the catalogue as rebuilt from the
    // server's answer, not only the one from the cache.
    later.AwaitRefresh();
    EXPECT_FALSE((*later.library->CategoryData())[1].LevelDataList->UseOfflineCache) << "only on the first run";
}

// No launch is needed: OnClick gets only the bus, and the page events published there are what the
// test collects.
TEST_F(MainSystemTest, ABannerThatOpensTheDailyPageNavigatesAndOthersDoNothing) {
    auto& first = NewRun();
    std::vector<app::PageType> shown;
    auto subscription = first.bus->RegisterEvent<app::ComEventShowUI>(
        [&](const app::ComEventShowUI& e) { shown.push_back(e.PageType); });
    BannerData{ActionType::OpenUrl, "https://x.test", nullptr, 1}.OnClick(*first.bus);
    BannerData{ActionType::OpenCategory, "food", nullptr, 2}.OnClick(*first.bus);
    EXPECT_EQ(shown, std::vector<app::PageType>{});
    BannerData{ActionType::OpenDaily, "", nullptr, 3}.OnClick(*first.bus);
    EXPECT_EQ(shown, std::vector<app::PageType>{app::PageType::Daily});
}

TEST_F(MainSystemTest, ACachedAnswerIsUsedAtOnceAndRefreshedInTheBackground) {
    server.SetLaunch(LaunchDocument({{1, "old", "Old"}}));
    // This run exists only to put the "old" document into the cache for the next one.
    NewRun().Launch();
    server.SetLaunch(LaunchDocument({{1, "new", "New"}, {2, "more", "More"}}));

    auto& later = NewRun();
    EXPECT_TRUE(later.Launch());
    // Taken before the refresh and held across it. The refresh puts a new array into the library
    // instead of changing this one, so a reader in the middle of a loop is not disturbed.
    auto atLaunch = later.library->CategoryData();
    later.AwaitRefresh();
    EXPECT_EQ(server.LaunchRequests(), 2) << "one request per run";
    EXPECT_EQ(CategoryUuids(*later.library), (std::vector<std::string>{"new", "more"})) << "the refresh rebuilt it";
    ASSERT_EQ(atLaunch->size(), 1u) << "a reader's array stays as it was taken";
    EXPECT_EQ((*atLaunch)[0].Uuid, "old");
}

TEST_F(MainSystemTest, WithTheServerDownTheCachedAnswerStillLaunchesAndTheFailedRefreshIsReported) {
    NewRun().Launch();
    server.Force(hp::test::ServerReply{.Status = 503, .Reason = "Service Unavailable", .Body = "maintenance"});

    auto& later = NewRun();
    EXPECT_TRUE(later.Launch());
    later.AwaitRefresh();
    EXPECT_EQ(CategoryUuids(*later.library), std::vector<std::string>{"for-you"});
    // The failure is reported even though the launch itself succeeded, and once for the whole
    // refresh.
    EXPECT_EQ(later.EventCount("first_load_app_fail"), 1);
}

// The loop outlives the systems and destroys what still waits when it goes: nothing of the refresh may touch
// the system then (ASan tells).
TEST_F(MainSystemTest, QuittingWhileTheBackgroundRefreshWaitsLeavesTheSystemUntouched) {
    NewRun().Launch();
    // Holds the answer back, so that the refresh is still waiting when the run is torn down.
    server.Force(hp::test::ServerReply{.Body = "{}", .PauseAfter = 0});

    auto& later = NewRun();
    EXPECT_TRUE(later.Launch());
    // The test proves nothing unless the refresh is still pending at this point, so it stops here
    // if it is not.
    ASSERT_TRUE(later.main->IsRefreshing());
    // The event bus goes first, while the refresh still waits, and the rest of the run follows.
    // After the second reset `later` refers to a destroyed object.
    later.bus.reset();
    run.reset();
}

TEST_F(MainSystemTest, WithNeitherCacheNorServerTheLaunchFailsAndARetrySucceedsOnceTheServerIsBack) {
    server.Force(hp::test::ServerReply{.Status = 503, .Reason = "Service Unavailable", .Body = "maintenance"});
    auto& first = NewRun();
    EXPECT_FALSE(first.Launch());
    EXPECT_TRUE(first.main->LaunchError());
    EXPECT_EQ(server.LaunchRequests(), 3) << "three attempts";
    EXPECT_TRUE(first.library->CategoryData()->empty());
    // One report for the failed launch, although it took three requests.
    EXPECT_EQ(first.EventCount("first_load_app_fail"), 1);

    EXPECT_FALSE(first.Launch()) << "a retry while the server is still down fails again";
    server.Force(std::nullopt);
    // Launching again on the same run is allowed after a failure; a success clears the error that
    // the earlier attempts left.
    EXPECT_TRUE(first.Launch()) << "the retry after the server came back";
    EXPECT_FALSE(first.main->LaunchError());
    EXPECT_EQ(CategoryUuids(*first.library), std::vector<std::string>{"for-you"});
}

TEST_F(MainSystemTest, AnAnswerThatIsNoLaunchDataFailsTheLaunchAndDoesNotReplaceTheCachedOne) {
    const std::string good = LaunchDocument({{1, "for-you", "For You"}});
    server.SetLaunch(good);
    NewRun().Launch();
    // Served as the ordinary launch answer and not as a server error, so the request succeeds and
    // it is the reading of the document that fails.
    server.SetLaunch("<html>captive portal</html>");

    auto& later = NewRun();
    EXPECT_TRUE(later.Launch()) << "the cached answer";
    later.AwaitRefresh();
    EXPECT_EQ(later.EventCount("first_load_app_fail"), 1) << "the refresh's parse failure";
    EXPECT_EQ(later.Cached(later.api->GetApiLaunchKey()), good);
}

// The cached document does not read, the server's does: that launch still fails (its data was not ready
// when the launch was judged), the background refresh rebuilds the catalogue and caches the good document,
// and the retry then succeeds.
TEST_F(MainSystemTest, AnUnreadableCachedAnswerFailsTheLaunchButTheRetryAfterTheRefreshSucceeds) {
    auto& first = NewRun();
    // This is valid JSON, but the categories are an object where a list is expected, so the cached
    // entry is found and then fails to read.
    first.Run(first.cache->SetAPICache(first.api->GetApiLaunchKey(), Bytes(R"({"pigeon_hole": {"not": "a list"}})")));
    EXPECT_FALSE(first.Launch());
    EXPECT_TRUE(first.main->LaunchError());
    first.AwaitRefresh();
    EXPECT_EQ(CategoryUuids(*first.library), std::vector<std::string>{"for-you"}) << "built by the refresh";
    // The refresh fills the library but does not mark the launch data as ready, so code waiting on
    // the launch has to launch again and cannot rely on the catalogue being there.
    EXPECT_FALSE(first.main->LaunchDataReady);

    EXPECT_TRUE(first.Launch());
    // The retry starts from the document the first refresh cached, so it has a refresh of its own,
    // which is left to finish before teardown.
    first.AwaitRefresh();
}

// The real server on loopback, with the catalogue its own tests use: four categories, For You listing all
// 60 levels newest first.
class MainSystemContentServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        app::AppModel::SetDebugMode(true);
        hp::test::WriteContent(content.Path(), 60, 256);
        // The server is reached over TLS at a loopback address, so the app must be given the test
        // authority's bundle to accept its certificate.
        app.build.ExtraCaBundle = test::MakeAuthority(content.Path());
        // Only reserves a number: nothing listens on the port until a test starts the server
        // there. This is what lets a launch fail first and then succeed at the same address.
        port = hp::test::FreeLoopbackPort();
        app.build.ServerHost = "https://127.0.0.1:" + std::to_string(port);
        app.build.ContentPath = (app.dir.Path() / "no-offline-content").string();
    }
    void TearDown() override { app::AppModel::ResetDebugModeForTests(); }

    hp::test::TempDir content;
    hp::test::TestApp app;
    int port = 0;
};

TEST_F(MainSystemContentServerTest, ALaunchFailsWhileTheServerIsDownSucceedsOnRetryAndPagesTheCategories) {
    {
        // Made before the bus and so stopped after it: the server ends at once when no client holds a
        // connection open.
        std::optional<test::ContentServerProcess> server;
        CatalogueBus first(app);
        EXPECT_FALSE(first.Launch());
        EXPECT_TRUE(first.main->LaunchError());

        server.emplace(content.Path(), port);
        ASSERT_TRUE(first.Launch()) << "the retry";
        EXPECT_EQ(CategoryUuids(*first.library),
                  (std::vector<std::string>{"cat-for-you", "cat-even", "cat-odd", "cat-empty"}));
        EXPECT_EQ(first.library->CategoryDefaultIndex, 0);
        ASSERT_EQ(first.library->BannerData()->size(), 1u);
        EXPECT_EQ((*first.library->BannerData())[0].Type, ActionType::OpenDaily);
        EXPECT_EQ(first.config->RemoteConfigJson, Json({{"ForYouShowDays", 3}, {"ApiCacheValidityTime", 6}}));

        auto categories = first.library->CategoryData();
        auto& forYou = *(*categories)[0].LevelDataList;
        // Two pages, 48 and 12 levels. The second is short and ends the list.
        EXPECT_EQ(ScrollToEnd(first, forYou), 60u);
        EXPECT_EQ(forYou.GetLevelData(0)->Uuid(), "lvl-059") << "newest first";
        EXPECT_EQ(forYou.GetLevelData(59)->Uuid(), "lvl-000");
        auto& even = *(*categories)[1].LevelDataList;
        EXPECT_EQ(ScrollToEnd(first, even), 30u);
        // For You counts down from lvl-059, so its index 1 is lvl-058, which is also the newest of
        // the even levels. Comparing the pointers shows that the level is shared and not merely
        // equal.
        EXPECT_EQ(even.GetLevelData(0), forYou.GetLevelData(1)) << "lvl-058 is one object in both categories";
        EXPECT_EQ(ScrollToEnd(first, *(*categories)[3].LevelDataList), 0u);
        EXPECT_TRUE((*categories)[3].LevelDataList->GetEnding()) << "an empty first page ends the list";
    }

    // The next run, with the server gone: the cached launch data and first pages.
    app.ReopenSettings();
    CatalogueBus later(app);
    EXPECT_TRUE(later.Launch());
    later.AwaitRefresh();
    EXPECT_EQ(later.EventCount("first_load_app_fail"), 1) << "the background refresh could not reach the server";
    auto categories = later.library->CategoryData();
    ASSERT_EQ(categories->size(), 4u);
    auto& forYou = *(*categories)[0].LevelDataList;
    forYou.GetLevelData(0);
    ASSERT_TRUE(later.RunUntil([&] { return !forYou.IsFetching(); }));
    // Only 48 of the 60 levels, because just the first page of a category is cached. Index 0 is
    // below the paging threshold, so no second page is asked for.
    EXPECT_EQ(forYou.Count(), 48u);
    EXPECT_EQ(forYou.GetLevelData(0)->Uuid(), "lvl-059");
}

TEST_F(MainSystemContentServerTest, TheFirstRunStartsOfflineFromThePackagedContent) {
    hp::test::TempDir installed;
    // Builds the packaged content from the test catalogue into a second folder, which then plays
    // the installed game's content. The server process is never started in this test.
    test::RunContentTool(
        {"offline", content.Path().string(), installed.Path().string(), "--config", test::RepositoryConfig()},
        content.Path() / "offline.log");
    app.build.ContentPath = installed.Path().string();

    CatalogueBus first(app);
    EXPECT_TRUE(first.Launch()) << "no server: the seeded answer";
    // The refresh has no server to reach; waiting for it shows that its failure leaves the
    // catalogue from the package in place.
    first.AwaitRefresh();
    auto categories = first.library->CategoryData();
    ASSERT_EQ(CategoryUuids(*first.library),
              (std::vector<std::string>{"cat-for-you", "cat-even", "cat-odd", "cat-empty"}));
    auto& forYou = *(*categories)[0].LevelDataList;
    EXPECT_TRUE(forYou.UseOfflineCache);
    forYou.GetLevelData(0);
    ASSERT_TRUE(first.RunUntil([&] { return !forYou.IsFetching(); }));
    EXPECT_EQ(forYou.Count(), 48u) << "the packaged first page";
    // The flag passes from the category's list to its levels, so each level also knows that it may
    // come from the package.
    EXPECT_TRUE(forYou.GetLevelData(0)->UseOfflineCache);
    EXPECT_EQ(forYou.GetLevelData(0)->LevelDataUrl, app.build.ServerHost + "/files/packages/lvl-059.zip")
        << "the packaged address, relative to the server, resolved against the one the game uses";
}

}  // namespace
}  // namespace hp::catalogue
