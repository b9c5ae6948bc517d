/*
 * Runs the cache system against real files in a fresh directory and checks what it stores, finds
 * again and releases. Answers and thumbnails go to files named from a hash of their key, and
 * thumbnails are also listed in an index that is saved on schedule ticks and read back when a run
 * starts. StartRun plays a later run of the game over the same directory, so a test can tell what
 * is on disk from what was only in memory. The last fixture needs a GL context, because it checks
 * which textures are dropped once their views are gone.
 */
#include "content/CacheSystem.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AppUtil.h"
#include "app/FileUtil.h"
#include "app/ScheduleTask.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "content/CacheTestBus.h"
#include "content/KeyHash.h"
#include "content/ThumbCacheIndex.h"
#include "content/ThumbnailItem.h"
#include "platform/gfx/RenderTarget.h"
#include "support/GlTestContext.h"
#include "support/LogCapture.h"

namespace hp::transfer {
namespace {

using namespace std::chrono_literals;
using test::Bytes;
using test::Text;

// The hash ends up in file names on disk, so these values must not change: with a different
// result, files stored by an earlier run would no longer be found.
TEST(KeyHashTest, IsTheFnv1aHashOfTheUtf8BytesAsASignedNumber) {
    struct Case {
        std::string key;
        std::int32_t hash;
    };
    const std::vector<Case> cases = {
        {"", -2128831035},                  // the FNV offset basis, 0x811c9dc5
        {"a", -468965076},                  // 0xe40c292c
        {"foobar", -1080231576},            // 0xbf9cf968
        {"banner", 1097580943},             // positive: no sign in the file name
        {"\u00fcn\u00efcode", 1173504043},  // UTF-8 bytes, not code points
    };
    for (const auto& c : cases) EXPECT_EQ(KeyHash(c.key), c.hash) << "key \"" << c.key << "\"";
    // The minus sign belongs to the number and is no separator, which is why the second name has
    // none.
    EXPECT_EQ(CacheFileName("A", "a"), "A-468965076");
    EXPECT_EQ(CacheFileName("T", "banner"), "T1097580943");
}

class CacheSystemTest : public test::CacheTestBus {
protected:
    // The installed content for the offline cache, in a folder of its own.
    std::filesystem::path UseContentFolder() {
        // The path is set on app.build after the bus was built, and most tests using this folder
        // do not restart the run afterwards, so the cache has to read the path when it needs it.
        auto folder = app.dir.Path() / "content";
        std::filesystem::create_directories(folder / "init_data");
        app.build.ContentPath = folder.string();
        return folder / "init_data";
    }

    // Keeps "no answer" (nullopt) apart from an answer that is stored but empty.
    std::optional<std::string> Cached(const std::string& key) {
        auto bytes = Await(cache->GetAPICache(key));
        if (!bytes) return std::nullopt;
        return Text(*bytes);
    }

    ApiModel& Api() { return bus->GetModel<ApiModel>(); }
};

TEST_F(CacheSystemTest, AnAnswerIsStoredUnderItsKeyHashAndOutlivesTheRunAndTheValidityTime) {
    const std::string key = Api().GetApiLaunchKey();
    EXPECT_EQ(Cached(key), std::nullopt);

    Await(cache->SetAPICache(key, Bytes("first")));
    Await(cache->SetAPICache(key, Bytes("second")));
    // The file holds the plain bytes of the latest answer, with no header and nothing left of
    // "first".
    EXPECT_EQ(test::ReadFile(CacheFile(CacheFileName("A", key))), "second");
    EXPECT_EQ(cache->ApiCacheValidityTime(), 6);

    // Moves the test clock seven hours on, one past the validity time of six, before the new run
    // reads the answer.
    app.driver.clock.Advance(std::chrono::hours(cache->ApiCacheValidityTime() + 1));
    StartRun();
    EXPECT_EQ(Cached(key), "second") << "freshness is the callers' decision, the cache keeps answers";
}

TEST_F(CacheSystemTest, TwoKeysWithTheSameHashShareOneFileAndTheLaterAnswerWins) {
    // The test proves something only while these two keys collide, so it stops here if the hash
    // ever changes.
    ASSERT_EQ(KeyHash("costarring"), KeyHash("liquid"));
    Await(cache->SetAPICache("costarring", Bytes("one")));
    Await(cache->SetAPICache("liquid", Bytes("two")));
    // The file name comes from the hash alone and the key is not stored with the answer, so asking
    // for the first key returns the second key's bytes.
    EXPECT_EQ(Cached("costarring"), "two");
}

TEST_F(CacheSystemTest, AStoredThumbnailIsFoundThroughTheIndexInALaterRun) {
    const std::string url = "https://cdn.example/t/1.png";
    // A thumbnail's key is the level's name directly followed by its address. The lookups below
    // take the two separately and must join them in the same order.
    Await(cache->SetThumbCache("level-1" + url, Bytes("picture")));
    EXPECT_EQ(test::ReadFile(CacheFile(CacheFileName("T", "level-1" + url))), "picture");
    // Without this the new entry would be in memory only, as no schedule tick has run to save the
    // index, and the next run would not know the picture.
    Await(cache->SaveThumbCacheSet());

    StartRun();
    EXPECT_TRUE(cache->ThumbCacheSetReady().IsCompleted());
    auto found = Await(cache->TryGetThumbCachePath(url, "level-1", false));
    EXPECT_TRUE(found.IsLocal);
    EXPECT_EQ(found.Url, "file://" + CacheFile(CacheFileName("T", "level-1" + url)));
    EXPECT_EQ(found.Url, cache->ConvertLocalCachePath("level-1" + url));

    // The same address under another level is a different key, so it misses. A miss hands back the
    // address it was given, marked as not local, for the caller to fetch.
    auto other = Await(cache->TryGetThumbCachePath(url, "level-2", false));
    EXPECT_FALSE(other.IsLocal);
    EXPECT_EQ(other.Url, url);
}

TEST_F(CacheSystemTest, AMissingOrDamagedIndexIsAnEmptyIndexAndReadinessStillComes) {
    const std::string key = "level-1https://cdn.example/t/1.png";
    // The set really contains the key looked up below, so a reader that used part of a damaged
    // file could report a hit.
    ThumbCacheSet stored{KeyHash(key), 7, -7};
    const fs::Bytes valid = EncodeThumbCacheIndex(stored);
    auto decoded = DecodeThumbCacheIndex(valid);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    ASSERT_EQ(*decoded, stored);

    auto flipped = valid;
    flipped[8] ^= 0x01;  // inside the first hash
    struct Case {
        const char* name;
        std::optional<fs::Bytes> file;  // none: no index file at all
        bool logged;
    };
    // Only a missing file is silent, as it is normal on a first run. A file that exists but is
    // empty counts as damaged and is logged.
    const std::vector<Case> cases = {
        {"no index file", std::nullopt, false},
        {"an empty file", fs::Bytes{}, true},
        {"cut short", fs::Bytes(valid.begin(), valid.end() - 3), true},
        {"one bit changed", flipped, true},
        {"another encoding", Bytes("[-1640137217, 7, -7]"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind; removing a file that does not exist is no
        // error.
        std::filesystem::remove(CacheFile("ThumbCacheList"));
        if (c.file) test::WriteFile(CacheFile("ThumbCacheList"), Text(*c.file));
        // The capture has to exist before StartRun, because the index is read while the cache
        // system sets itself up.
        test::LogCapture log;
        StartRun();
        EXPECT_TRUE(cache->ThumbCacheSetReady().IsCompleted());
        EXPECT_FALSE(Await(cache->TryGetThumbCachePath("https://cdn.example/t/1.png", "level-1", false)).IsLocal);
        EXPECT_EQ(log.Contains("starting with an empty index"), c.logged) << log.Joined();
    }
}

TEST_F(CacheSystemTest, TheIndexIsSavedEveryTenTicksAndOnlyWhenItChanged) {
    const auto index = CacheFile("ThumbCacheList");
    // One PollAll is one tick. The save it may start is a task nobody awaits, so Settle lets it
    // finish before the test looks at the file.
    auto tick = [&](int times) {
        for (int i = 0; i < times; ++i) schedule->PollAll();
        Settle();
    };
    // A missing or unreadable index gives an empty set, which fails the comparisons below instead
    // of ending the test.
    auto saved = [&] {
        auto decoded = DecodeThumbCacheIndex(Bytes(test::ReadFile(index)));
        return decoded.Ok() ? *decoded : ThumbCacheSet{};
    };

    Await(cache->SetThumbCache("a", Bytes("1")));
    // Nine ticks must not write and the tenth must, which pins the interval from both sides.
    tick(9);
    EXPECT_FALSE(std::filesystem::exists(index)) << "not before the tenth tick";
    tick(1);
    EXPECT_EQ(saved(), (ThumbCacheSet{KeyHash("a")}));

    // With the file gone, a save that was not needed would show as the file coming back.
    std::filesystem::remove(index);
    tick(10);
    EXPECT_FALSE(std::filesystem::exists(index)) << "nothing changed, nothing written";

    Await(cache->SetThumbCache("b", Bytes("2")));
    tick(10);
    // The file was deleted after "a" had been saved, so finding both hashes shows that a save
    // writes the whole set and not just what was added.
    EXPECT_EQ(saved(), (ThumbCacheSet{KeyHash("a"), KeyHash("b")}));
}

TEST_F(CacheSystemTest, TheFirstRunSeedsTheAnswersFromTheInstalledContent) {
    const auto folder = UseContentFolder();
    // The two unusable pages stand between the usable ones, so "animals" is seeded only if a
    // failure skips its own page and not the rest of the list.
    const std::string launch = R"({"pigeon_hole":[{"pigeonhole_stamp":"for-you"},{"pigeonhole_stamp":"absent"},)"
                               R"({"pigeonhole_stamp":"../outside"},{"pigeonhole_stamp":"animals"}]})";
    test::WriteFile(folder / "init_data", launch);
    test::WriteFile(folder / "for-you", "[for you]");
    test::WriteFile(folder / "animals", "[animals]");
    test::WriteFile(folder / "daily_data", "[daily]");
    // This file lies exactly where "../outside" would lead from the page folder. Joining the name
    // to the folder as a path would find it and seed it.
    test::WriteFile(folder.parent_path() / "outside", "[not packaged]");

    test::LogCapture log;
    Await(cache->InitOfflineCache());
    EXPECT_EQ(Cached(Api().GetApiLaunchKey()), launch);
    EXPECT_EQ(Cached(Api().GetApiLevelListKey("for-you")), "[for you]");
    EXPECT_EQ(Cached(Api().GetApiLevelListKey("animals")), "[animals]") << "a missing page does not stop the rest";
    EXPECT_EQ(Cached(Api().GetApiDailyListKey()), "[daily]");
    EXPECT_EQ(Cached(Api().GetApiLevelListKey("absent")), std::nullopt);
    EXPECT_EQ(Cached(Api().GetApiLevelListKey("../outside")), std::nullopt) << "a uuid is a file name, not a path";
    EXPECT_TRUE(log.Contains("/init_data/absent")) << log.Joined();

    // Both the packaged page and the cached answer differ from the first seeding, so a second
    // seeding would be seen to overwrite the server's answer.
    test::WriteFile(folder / "for-you", "[packaged again]");
    StartRun();
    Await(cache->SetAPICache(Api().GetApiLevelListKey("for-you"), Bytes("[fresh from the server]")));
    Await(cache->InitOfflineCache());
    EXPECT_EQ(Cached(Api().GetApiLevelListKey("for-you")), "[fresh from the server]") << "only the first run seeds";
}

TEST_F(CacheSystemTest, UnusablePackagedLaunchDataSeedsNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> launch;
        std::int64_t maxAnswerBytes = 1 << 20;
    };
    // The second entry lacks its closing brackets although its page name can be read. The last is
    // valid but 48 bytes long against a limit of 16, while the page itself, at 9 bytes, would fit.
    const std::vector<Case> cases = {
        {"no launch data", std::nullopt},
        {"not JSON", R"({"pigeon_hole":[{"pigeonhole_stamp":"for-you"})"},
        {"JSON null", "null"},
        {"larger than an answer may be", R"({"pigeon_hole":[{"pigeonhole_stamp":"for-you"}]})", 16},
    };
    const auto folder = UseContentFolder();
    // The page exists in every case, so its absence from the cache comes from the launch data and
    // not from a missing file.
    test::WriteFile(folder / "for-you", "[for you]");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(folder / "init_data");
        if (c.launch) test::WriteFile(folder / "init_data", *c.launch);
        app.build.MaxAnswerBytes = c.maxAnswerBytes;
        test::LogCapture log;
        Await(cache->InitOfflineCache());
        EXPECT_EQ(Cached(Api().GetApiLaunchKey()), std::nullopt);
        EXPECT_EQ(Cached(Api().GetApiLevelListKey("for-you")), std::nullopt);
        EXPECT_TRUE(log.Contains("[Offline Cache]")) << log.Joined();
    }
}

TEST_F(CacheSystemTest, AnOfflineThumbnailComesFromThePackagedPictureAndIsCopiedIntoTheCache) {
    const auto folder = UseContentFolder();
    const std::string url = "https://127.0.0.1:47800/files/levels/a_thumb.webp";
    // Packaged pictures are named after the MD5 of their address, and unlike the cache's own names
    // the level's name plays no part.
    const auto packaged = folder / "images" / (app::AppUtil::GetMD5(url) + ".webp");
    test::WriteFile(packaged, "packaged picture");

    // The last argument allows the packaged content to be used. This first call returns the
    // packaged file itself and leaves a copy in the cache.
    auto found = Await(cache->TryGetThumbCachePath(url, "a", true));
    EXPECT_EQ(found.Url, "file://" + packaged.string());
    EXPECT_TRUE(found.IsLocal);
    EXPECT_EQ(test::ReadFile(CacheFile(CacheFileName("T", "a" + url))), "packaged picture");
    // Without the packaged content the lookup still succeeds, so the copy was entered in the index
    // as well as written to disk.
    EXPECT_TRUE(Await(cache->TryGetThumbCachePath(url, "a", false)).IsLocal);

    auto missing = Await(cache->TryGetThumbCachePath("https://cdn.example/other.webp", "b", true));
    EXPECT_EQ(missing.Url, "https://cdn.example/other.webp");
    EXPECT_FALSE(missing.IsLocal);

    // The packaged picture is 16 bytes, twice this limit. The lookup then ends like a miss, with
    // the original address.
    app.build.MaxThumbnailBytes = 8;
    const std::string large = "https://127.0.0.1:47800/files/levels/c_thumb.webp";
    test::WriteFile(folder / "images" / (app::AppUtil::GetMD5(large) + ".webp"), "packaged picture");
    auto refused = Await(cache->TryGetThumbCachePath(large, "c", true));
    EXPECT_EQ(refused.Url, large) << "a packaged picture over the thumbnail limit is not used";
    EXPECT_FALSE(refused.IsLocal);
}

// Offline content made once serves a game that uses its server at any address.
TEST_F(CacheSystemTest, SeededAnswersAndPackagedThumbnailsFollowTheServerTheGameUses) {
    const auto folder = UseContentFolder();
    // The packaged data below holds addresses without a host, such as "/files/banner.webp", so the
    // host can come only from this setting.
    app.build.ServerHost = "https://127.0.0.1:51234";
    StartRun();
    const std::string record = R"({"paint_stamp":"a","compressed_art_v2":"/files/levels/a.zip",)"
                               R"("image512_link":"/files/levels/a_thumb.webp"})";
    test::WriteFile(folder / "init_data",
                    R"({"kite_flying":[{"desert_mirage":"/files/banner.webp"}],)"
                    R"("pigeon_hole":[{"pigeonhole_stamp":"for-you"}]})");
    test::WriteFile(folder / "for-you", "[" + record + "]");
    test::WriteFile(folder / "daily_data", "[" + record + "]");
    // The picture's name is the MD5 of the address without its host, as the content cannot know
    // which server will be used.
    test::WriteFile(folder / "images" / (app::AppUtil::GetMD5("/files/levels/a_thumb.webp") + ".webp"), "picture");

    Await(cache->InitOfflineCache());
    const std::string server = "https://127.0.0.1:51234/files/";
    auto launch = ParseApiLaunch(*Cached(Api().GetApiLaunchKey()));
    ASSERT_TRUE(launch.Ok()) << launch.ErrorText();
    EXPECT_EQ((*launch.Value()->kite_flying)[0]->desert_mirage, server + "banner.webp");
    for (const auto& key : {Api().GetApiLevelListKey("for-you"), Api().GetApiDailyListKey()}) {
        auto page = ParseLevelList(*Cached(key));
        ASSERT_TRUE(page.Ok()) << page.ErrorText();
        EXPECT_EQ((*page.Value())[0]->compressed_art_v2, server + "levels/a.zip") << key;
        EXPECT_EQ((*page.Value())[0]->image512_link, server + "levels/a_thumb.webp") << key;
    }

    // The lookup is given the complete address and must still find the picture packaged under the
    // short one. The cached copy is then named from the complete address, as for a downloaded
    // thumbnail.
    auto thumbnail = Await(cache->TryGetThumbCachePath(server + "levels/a_thumb.webp", "a", true));
    EXPECT_TRUE(thumbnail.IsLocal) << thumbnail.Url;
    EXPECT_EQ(test::ReadFile(CacheFile(CacheFileName("T", "a" + server + "levels/a_thumb.webp"))), "picture");
}

TEST_F(CacheSystemTest, TheLocalCacheSizeCountsEverythingBelowTheCacheFolderInMegabytes) {
    Await(cache->SetAPICache("big", fs::Bytes(1024 * 1024, 7)));
    Await(cache->SetThumbCache("small", fs::Bytes(1024 * 1024 / 2, 7)));
    // One megabyte and half a megabyte make 1.5. The comparison is tighter than a single byte, so
    // it also depends on no index file having been written yet; that would take ten ticks or an
    // explicit save.
    EXPECT_FLOAT_EQ(Await(cache->DebugGetLocalCacheSize()), 1.5f);
}

// The memory bound needs items whose pictures are real textures.
class TextureBoundTest : public CacheSystemTest {
protected:
    void SetUp() override {
        std::string error;
        // A failed assertion leaves SetUp before the bus exists. The test body is then skipped,
        // and TearDown copes with the missing bus.
        ASSERT_NE(test::SharedGlContext(&error), nullptr) << "no offscreen GL context: " << error;
        CacheSystemTest::SetUp();
    }

    // An item showing a picture in one view.
    std::shared_ptr<ThumbnailItem> ShownItem(int number) {
        // The address is empty because nothing is loaded: the item gets its texture from the small
        // render target, which has to live until the update has been awaited.
        auto item = ThumbnailItem::Create("", cache, network, false, "level-" + std::to_string(number));
        gfx::RenderTarget picture(4, 4);
        Await(item->ForceUpdateTexture(picture));
        views.push_back(ThumbnailItem::Lease(item));
        EXPECT_NE(Await(item->GetTexture2D()), nullptr);
        return item;
    }

    void TearDown() override {
        // The leases go first. As members they would otherwise outlive the base TearDown, which
        // destroys the bus and the cache with it.
        views.clear();
        CacheSystemTest::TearDown();
    }

    void RunCheck() {
        // Queueing an item can start a check that nobody awaits, so this waits until the loop has
        // no task left waiting.
        ASSERT_TRUE(app.driver.RunUntil([&] { return !app.driver.loop.HasWaiters(); }));
    }

    std::vector<ThumbnailLease> views;  // one per item, in the order they were shown
};

TEST_F(TextureBoundTest, WhenEveryQueuedTextureIsInUseOneCheckRaisesTheLimitAndReleasesNothing) {
    std::vector<std::shared_ptr<ThumbnailItem>> items;
    for (int i = 0; i < 30; ++i) items.push_back(ShownItem(i));
    for (auto& item : items) cache->AddThumbTextureCacheQueue(item);
    RunCheck();
    // The limit starts at 30, which the next test finds unchanged. The thirtieth item reaches it,
    // nothing can be released, and the limit goes up by one.
    EXPECT_EQ(cache->ThumbTextureCacheMax(), 31);
    EXPECT_EQ(cache->DebugGetThumbCount(), 30);
    for (const auto& item : items) EXPECT_TRUE(item->TextureReady());
}

TEST_F(TextureBoundTest, WhenTheFirstQueuedTextureIsNoLongerShownOneCheckReleasesExactlyThat) {
    std::vector<std::shared_ptr<ThumbnailItem>> items;
    for (int i = 0; i < 30; ++i) items.push_back(ShownItem(i));
    views.erase(views.begin());  // the first item's view goes
    for (auto& item : items) cache->AddThumbTextureCacheQueue(item);
    cache->AddThumbTextureCacheQueue(items[5]);  // already queued: counted once
    RunCheck();
    EXPECT_FALSE(items[0]->TextureReady());
    EXPECT_EQ(items[0]->GetTextureForce(), nullptr);
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_TRUE(items[i]->TextureReady()) << "item " << i;
    // Releasing one texture was enough: 30 queued less the first leaves 29, and the limit does not
    // grow.
    EXPECT_EQ(cache->ThumbTextureCacheMax(), 30);
    EXPECT_EQ(cache->DebugGetThumbCount(), 29);
    bus->GetModel<app::ConfigModel>().ThumbRTConfig.DataSize = 0.25f;
    // Memory use is an estimate, the number of queued textures times the configured size of one:
    // 29 × 0.25 = 7.25.
    EXPECT_FLOAT_EQ(cache->DebugGetUsageRam(), 29 * 0.25f);
}

// The debug panel's cleanup: below the limit, where no check would run, every picture no view shows goes
// at once and the pictures on screen stay.
TEST_F(TextureBoundTest, ReleasingTheUnusedTexturesKeepsOnlyThoseAViewShows) {
    std::vector<std::shared_ptr<ThumbnailItem>> items;
    for (int i = 0; i < 4; ++i) items.push_back(ShownItem(i));
    // The later view is erased first, since erasing the first would move item 2's lease to
    // position 1.
    views.erase(views.begin() + 2);
    views.erase(views.begin());  // items 0 and 2 are no longer shown
    for (auto& item : items) cache->AddThumbTextureCacheQueue(item);
    cache->DebugReleaseUnusedTextures();
    const bool kept[] = {false, true, false, true};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(kept[i], items[i]->TextureReady()) << "item " << i;
    EXPECT_EQ(cache->DebugGetThumbCount(), 2);
    // The cleanup must leave the kept items known as queued. If it forgot them, queueing one again
    // would count it twice.
    cache->AddThumbTextureCacheQueue(items[1]);
    EXPECT_EQ(cache->DebugGetThumbCount(), 2) << "a kept item is still queued once";
}

}  // namespace
}  // namespace hp::transfer
