// The open level's progress: saving the painting page's history into the record and the gallery file, the
// painted thumbnail, the finished picture's target, restarting and deleting. The gallery writes through a
// gate that a test may hold, so that a save can be made to arrive while a write is running.
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "GamingSystemFixture.h"
#include "content/ThumbnailItem.h"
#include "level/GalleryCodec.h"
#include "level/LevelPackagePaths.h"
#include "level/LevelProgress.h"
#include "level/ResultPainter.h"
#include "platform/async/Task.h"

namespace hp::level::test {
namespace {

using History = std::vector<std::int32_t>;
using Events = std::vector<std::string>;
using Uuids = std::vector<std::string>;

struct FakeProgress final : LevelProgress {
    FakeProgress(float progress, bool complete, History history)
        : progress(progress), complete(complete), history(std::move(history)) {}
    bool GameComplete() const override { return complete; }
    float GameProgress() const override { return progress; }
    History CurrentHistory() const override { return history; }

    float progress;
    bool complete;
    History history;
};

// Writes down the calls, and how the target it is asked to paint was made.
struct FakePainter final : ResultPainter {
    void DisableAnimation() override { calls.push_back("DisableAnimation"); }
    void EnableAnimation() override { calls.push_back("EnableAnimation"); }
    void ForceComplete() override { calls.push_back("ForceComplete"); }
    void SaveToTexture(gfx::RenderTarget& target, bool colored) override {
        calls.push_back("SaveToTexture" + std::string(colored ? " colored" : ""));
        painted = &target;
    }

    Events calls;
    const gfx::RenderTarget* painted = nullptr;
};

// The gallery's writes, on its worker: each waits while the gate is held, then writes the file as the game does.
class WriteGate {
public:
    void Hold(bool hold) {
        std::lock_guard lock(_mutex);
        _hold = hold;
        _changed.notify_all();
    }
    int Started() const {
        std::lock_guard lock(_mutex);
        return _started;
    }
    int Finished() const {
        std::lock_guard lock(_mutex);
        return _finished;
    }

    void Write(const std::string& path, const fs::Bytes& bytes) {
        std::unique_lock lock(_mutex);
        ++_started;
        _changed.wait(lock, [this] { return !_hold; });
        lock.unlock();
        GallerySystem::WriteGalleryFile(path, bytes);
        lock.lock();
        ++_finished;
    }

private:
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    bool _hold = false;
    int _started = 0;
    int _finished = 0;
};

class GamingSystemProgressTest : public GamingSystemTest {
protected:
    // The loader's bus, with the gallery writing through the gate.
    void SetUp() override {
        hp::test::GlTest::SetUp();
        if (HasFatalFailure()) return;
        app::AppModel::SetDebugMode(true);
        bus = std::make_unique<app::MainBus>(app.Services());
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        model = &bus->InitModel(std::make_unique<GamingModel>());
        galleryModel = &bus->InitModel(std::make_unique<GalleryModel>());
        network = &bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        cache = &bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        auto writer = [gate = gate](const std::string& path, const fs::Bytes& bytes) { gate->Write(path, bytes); };
        gallery = &bus->InitSystem(std::make_unique<GallerySystem>(std::move(writer)));
        gaming = &bus->InitSystem(std::make_unique<GamingSystem>());
        bus->RunFrameworkInitHooks();
        for (auto* component : std::initializer_list<app::Component*>{tracker, gallery, gaming}) {
            auto done = Spawned(component->AsyncInit());
            ASSERT_TRUE(app.driver.RunUntil([done] { return *done; }));
        }
        Listen();
    }

    // A write still held would keep the loop's worker, and so the test, from ever finishing.
    void TearDown() override {
        gate->Hold(false);
        GamingSystemTest::TearDown();
    }

    // A level as the catalogue makes it, with the two systems and a thumbnail address.
    std::shared_ptr<LevelData> MakeLevel(const std::string& uuid, bool colored = false) {
        auto level = MakeLevelData(uuid, FileUrl(Root() / "missing.zip"), colored);
        level->LevelThumbUrl = "https://thumbs.example/" + uuid + ".webp";
        level->NetworkSystem = network;
        level->CacheSystem = cache;
        return level;
    }

    // The fixture level extracted and loaded, its record holding `history`.
    std::shared_ptr<LevelData> LoadedLevel(const std::string& uuid, const History& history, bool colored = false) {
        PlaceExtracted(uuid, colored);
        auto level = MakeLevel(uuid, colored);
        level->LevelSave->LevelRate = history.empty() ? 0 : 40;
        if (!history.empty()) level->LevelSave->LevelPlaybackIndex = history;
        RunLoad(level);
        EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Completed);
        return level;
    }

    void Save(const LevelProgress& progress) {
        auto done = Spawned(gaming->SaveLevelData(progress));
        ASSERT_TRUE(app.driver.RunUntil([done] { return *done; })) << "the save completes";
    }

    // The gallery file as it is on disk now.
    std::optional<UserPlayedData> OnDisk() const {
        auto bytes = hp::level::test::ReadBytes(gallery->GalleryDataPath());
        if (bytes.empty()) return std::nullopt;
        auto decoded = GalleryCodec::Deserialize(bytes);
        EXPECT_TRUE(decoded.Ok()) << decoded.ErrorText();
        return decoded.Ok() ? decoded.Value() : std::nullopt;
    }

    // The level's record in the gallery file; null when the file does not hold the level.
    std::shared_ptr<LevelSaveData> SavedOnDisk(const std::string& uuid) const {
        auto data = OnDisk();
        if (!data || !data->LevelDataDict) return nullptr;
        const auto* level = data->LevelDataDict->Find(uuid);
        return level ? (*level)->LevelSave : nullptr;
    }

    std::optional<analytics::TrackValues> LastEvent(const std::string& name) const {
        std::optional<analytics::TrackValues> values;
        for (const auto& event : tracker->RecentEvents())
            if (event.Name == name) values = event.Values.value_or(analytics::TrackValues{});
        return values;
    }

    static analytics::TrackValues ResultAction(const std::string& uuid, const std::string& page) {
        return {{"id", uuid}, {"reason_investigation", page}};
    }

    std::shared_ptr<WriteGate> gate = std::make_shared<WriteGate>();
    GalleryModel* galleryModel = nullptr;
    transfer::CacheSystem* cache = nullptr;
};

TEST_F(GamingSystemProgressTest, ASaveRecordsTheRateHistoryAndSecondsAndCompletesWithThemOnDisk) {
    struct Case {
        const char* what;
        float progress;
        bool complete;
        std::int32_t rate;
    };
    const Case cases[] = {
        {"half painted", 0.5f, false, 50},
        {"complete, whatever the progress says", 0.3f, true, 100},
        {"just below complete", 0.999f, false, 99},
        {"the first fill of a large level", 0.011f, false, 1},
    };
    int uuid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto level = MakeLevel("S" + std::to_string(++uuid));
        model->CurrentLevelData = level;
        model->RealGamePaintTime = 37;
        int changes = 0;
        auto tile = level->OnChangedForGallery.Add([&] { ++changes; });

        Save(FakeProgress(c.progress, c.complete, {4, 2, 9}));

        EXPECT_EQ(level->LevelSave->LevelRate, c.rate);
        EXPECT_EQ(level->LevelSave->LevelPlaybackIndex, (History{4, 2, 9}));
        EXPECT_EQ(level->LevelSave->LevelPlayedSeconds, 37);
        EXPECT_EQ(changes, 1) << "the tiles are told once";
        const Uuids list = c.complete ? galleryModel->ListCompleted() : galleryModel->LevelInProgress();
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list.front(), level->Uuid()) << "filed first in its list";
        auto saved = SavedOnDisk(level->Uuid());
        ASSERT_NE(saved, nullptr) << "the gallery file holds the level once the save has completed";
        EXPECT_EQ(*saved, *level->LevelSave);
    }
}

// The pause handler saves while the timer's save may still be writing. The gallery must write the pause's
// state after that write, and the pause's save may only report completion once the file holds it.
TEST_F(GamingSystemProgressTest, ASaveAskedForWhileAWriteRunsIsWrittenAfterItAndCompletesOnlyThen) {
    auto level = MakeLevel("P1");
    model->CurrentLevelData = level;
    gate->Hold(true);
    auto timerSave = Spawned(gaming->SaveLevelData(FakeProgress(0.2f, false, {1})));
    ASSERT_TRUE(app.driver.RunUntil([&] { return gate->Started() == 1; }));

    FakeProgress atPause(0.6f, false, {1, 2, 3});
    std::optional<History> onDiskWhenDone;
    auto pauseSave = [&]() -> async::Task<void> {
        co_await gaming->SaveLevelData(atPause);
        auto saved = SavedOnDisk("P1");
        onDiskWhenDone = saved && saved->LevelPlaybackIndex ? *saved->LevelPlaybackIndex : History{};
    };
    auto pauseDone = Spawned(pauseSave());
    atPause.history = {1, 2, 3, 4, 5};  // fills after the pause handler ran belong to a later save

    app.driver.StepFrames(3);
    EXPECT_FALSE(*pauseDone) << "nothing is on disk yet";
    gate->Hold(false);
    ASSERT_TRUE(app.driver.RunUntil([&] { return *pauseDone && *timerSave; }));

    EXPECT_EQ(gate->Finished(), 2) << "the running write, then one more";
    EXPECT_EQ(onDiskWhenDone, (History{1, 2, 3})) << "the pause's save completes with its state on disk";
    EXPECT_EQ(level->LevelSave->LevelRate, 60);
}

TEST_F(GamingSystemProgressTest, TheFinishedPictureIsTheWallpaperSizeTimesTheResultScaleWithEveryFillComplete) {
    struct Case {
        float scale;
        app::RenderTargetFormat format;
        bool colorLevel;
        int side;
        gfx::TextureFormat madeAs;
    };
    const Case cases[] = {
        {0.75f, app::RenderTargetFormat::RGB565, true, 1536, gfx::TextureFormat::RGB565},
        {0.6f, app::RenderTargetFormat::RGB565, false, 1228, gfx::TextureFormat::RGB565},  // 1228.8 truncated
        {0.5f, app::RenderTargetFormat::RGBA32, false, 1024, gfx::TextureFormat::RGBA8},
    };
    model->GamingRenderConfig = GamingRenderConfig::ForLoadedLevel();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        model->CurrentLevelData = MakeLevel("R", c.colorLevel);
        config->ResultRTConfig = app::RTConfig{c.scale, c.format, false, 4.0f};
        FakePainter painter;
        gaming->CreateResultTexture(painter);

        ASSERT_NE(model->TextureResult, nullptr);
        EXPECT_EQ(model->TextureResult->Width(), c.side);
        EXPECT_EQ(model->TextureResult->Height(), c.side);
        EXPECT_EQ(model->TextureResult->Format(), c.madeAs);
        EXPECT_FALSE(model->TextureResult->HasDepth());
        const std::string save = c.colorLevel ? "SaveToTexture colored" : "SaveToTexture";
        EXPECT_EQ(painter.calls, (Events{"DisableAnimation", "ForceComplete", save, "EnableAnimation"}));
        EXPECT_EQ(painter.painted, model->TextureResult.get());
    }
    gaming->ClearLevelResult();
    EXPECT_EQ(model->TextureResult, nullptr);
}

TEST_F(GamingSystemProgressTest, ALevelKeepsOneThumbnailThatTakesThePaintedPicture) {
    auto level = MakeLevel("T1");
    model->CurrentLevelData = level;
    const auto item = level->Thumbnail();
    EXPECT_EQ(level->Thumbnail(), item) << "made once";
    level->LevelThumbUrl = "https://elsewhere.example/T1.webp";
    EXPECT_EQ(level->Thumbnail()->CacheKey(), "T1https://thumbs.example/T1.webp") << "its fields as at the first call";

    gfx::RenderTarget painted(512, 512, gfx::TextureFormat::RGB565);
    auto done = Spawned(gaming->UpdateThumbnail(painted));
    ASSERT_TRUE(app.driver.RunUntil([done] { return *done; }));
    EXPECT_TRUE(item->TextureReady());
    ASSERT_NE(item->GetTextureForce(), nullptr);
    EXPECT_EQ(item->GetTextureForce()->Width(), 512);
}

TEST_F(GamingSystemProgressTest, RestartingALoadedLevelClearsItsRecordKeepsThePlayedSecondsAndShowsThePaintingPage) {
    auto level = LoadedLevel("L1", {1, 300, 2});
    ASSERT_TRUE((*model->LevelAreas.Find(300))->BeingFilled()) << "the saved history was replayed";
    level->LevelSave->LevelPlayedSeconds = 95;
    gfx::RenderTarget painted(64, 64);
    auto updated = Spawned(gaming->UpdateThumbnail(painted));
    ASSERT_TRUE(app.driver.RunUntil([updated] { return *updated; }));
    ASSERT_TRUE(level->Thumbnail()->TextureReady());
    model->OpenFromPage = ShowInPage::Daily;
    model->EntryStyle = EntryStyle::Loading;
    pageEvents.clear();

    int called = 0;
    gaming->RestartLevel([&] { ++called; });

    EXPECT_EQ(level->LevelSave->LevelRate, 0);
    EXPECT_EQ(level->LevelSave->LevelPlaybackIndex, std::nullopt);
    EXPECT_EQ(level->LevelSave->LevelPlayedSeconds, 95) << "clearing keeps the painting time";
    for (const auto& [index, area] : model->LevelAreas) EXPECT_FALSE(area->BeingFilled()) << "region " << index;
    for (const auto& group : model->LevelGroups) EXPECT_EQ(group->FillCount(), 0) << "group " << group->Index;
    EXPECT_FALSE(level->Thumbnail()->TextureReady()) << "the server's thumbnail comes back";
    EXPECT_EQ(level->Thumbnail()->GetTextureForce(), nullptr);

    EXPECT_EQ(model->EntryStyle, EntryStyle::Directly);
    EXPECT_EQ(pageEvents, Events{"ShowUI Game 1"});
    EXPECT_EQ(called, 1);
    lastShowCallbacks.at(0)();
    EXPECT_EQ(pageEvents, (Events{"ShowUI Game 1", "HideMainPage"}));
    EXPECT_EQ(LastEvent("retry_img"), ResultAction("L1", "Daily"));
}

TEST_F(GamingSystemProgressTest, RestartingWhileTheLevelLoadsShowsTheLoadingPageWithTheCallbackAndReplaysNothing) {
    PlaceExtracted("L2", false);
    auto level = MakeLevel("L2");
    level->LevelSave->LevelRate = 100;
    level->LevelSave->LevelPlaybackIndex = History{1, 300, 7, 2, 65535};
    model->EntryStyle = EntryStyle::Directly;
    gaming->LoadLevelAlways(level);
    ASSERT_EQ(model->LoadStatus, LevelLoadStatus::Loading);
    pageEvents.clear();

    int called = 0;
    gaming->RestartLevel([&] { ++called; });

    EXPECT_EQ(pageEvents, Events{"ShowUI Loading 1"});
    EXPECT_EQ(model->EntryStyle, EntryStyle::Loading) << "the painting page opens behind the loading page";
    EXPECT_EQ(called, 0) << "the loading page runs the callback";
    lastShowCallbacks.at(0)();
    EXPECT_EQ(called, 1);

    Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Completed);
    for (const auto& [index, area] : model->LevelAreas) EXPECT_FALSE(area->BeingFilled()) << "region " << index;
    for (const auto& group : model->LevelGroups) EXPECT_EQ(group->FillCount(), 0) << "group " << group->Index;
}

TEST_F(GamingSystemProgressTest, DeletingEmptiesTheGalleryAndThePackageAndCallsBackAfterTheGalleryWrite) {
    auto level = LoadedLevel("D1", {}, /*colored=*/true);
    Save(FakeProgress(0.4f, false, {1, 2}));
    ASSERT_EQ(galleryModel->LevelInProgress(), Uuids{"D1"});
    const LevelPackagePaths paths = LevelPackagePaths::For(config->CachePath(), "D1", LevelColorType::Color);
    model->OpenFromPage = ShowInPage::My;
    ASSERT_TRUE(std::filesystem::exists(paths.CompleteMarker)) << "the load marked the package complete";

    gate->Hold(true);
    bool called = false;
    std::shared_ptr<LevelSaveData> onDiskAtCallback = std::make_shared<LevelSaveData>();
    gaming->DeleteLevel([&] {
        called = true;
        onDiskAtCallback = SavedOnDisk("D1");
    });
    EXPECT_FALSE(called) << "the deletion goes on after the call";
    auto gone = [&] {
        for (const std::string& path : LevelPackagePaths::Removable(config->CachePath(), "D1"))
            if (std::filesystem::exists(path)) return false;
        return true;
    };
    ASSERT_TRUE(app.driver.RunUntil(gone)) << "the package files are deleted";
    app.driver.StepFrames(3);
    EXPECT_FALSE(called) << "not before the gallery file is written";

    gate->Hold(false);
    ASSERT_TRUE(app.driver.RunUntil([&] { return called; }));
    EXPECT_EQ(onDiskAtCallback, nullptr) << "the gallery file no longer holds the level";
    EXPECT_EQ(galleryModel->LevelInProgress(), Uuids{});
    EXPECT_EQ(galleryModel->ListCompleted(), Uuids{});
    EXPECT_EQ(gallery->TryGetLevelData("D1"), nullptr);
    EXPECT_TRUE(std::filesystem::is_directory(paths.Directory)) << "the level directory stays";
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Idle);
    EXPECT_EQ(model->TextureOutline, nullptr) << "the level's memory is released";
    EXPECT_EQ(LastEvent("delete_img"), ResultAction("D1", "My"));

    const auto package = PackWithPeer(MakeLevelFiles("D1", true), Scratch("D1-again"), config->GetLevelPassword("D1"),
                                      Peer::P7zipAes256);
    level->LevelDataUrl = FileUrl(package);
    RunLoad(level);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Completed);
    EXPECT_EQ(EventCount("first_start_load_img"), 1u) << "the next load downloads the package again";
}

}  // namespace
}  // namespace hp::level::test
