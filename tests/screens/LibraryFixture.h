// The library and its tiles on the test platform: an offscreen window on a fake clock, a main canvas
// classified by the screen's shape as the game's is, and a bus with the models and systems the tiles and
// the library reach (the catalogue, the gallery, the level loader, the caches and analytics). Catalogue
// categories are filled from JSON pages made here, and their thumbnails are put in the thumbnail cache
// beforehand, so pictures load from the device without a network. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "LibraryPictures.h"
#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/OptimizeSystem.h"
#include "app/ScheduleModel.h"
#include "app/ScreenSystem.h"
#include "content/catalogue/LibraryModel.h"
#include "content/transfer/ApiModel.h"
#include "content/transfer/CacheSystem.h"
#include "content/transfer/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "platform/app/SceneObject.h"
#include "platform/async/Spawn.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiResources.h"
#include "screens/shell/MainCanvasController.h"
#include "screens/shell/ScreenContext.h"
#include "support/HeadlessPlatform.h"
#include "support/TestApp.h"

namespace hp::screens::test {

using namespace std::chrono_literals;

// The main canvas and the screens' animations, as the shell host puts them into the main scene.
class ScreenHost final : public application::SceneObject {
public:
    ScreenHost(application::Application& application, app::MainBus& bus, std::unique_ptr<ui::UiResources> resources)
        : SceneObject("ScreenHost"), application(application), resources(std::move(resources)), context{bus, tweens} {}

    void OnCreate() override {
        ui = &Scenes().Add<ui::UiHost>(application, *resources);
        canvas = &ui->AddCanvas("MainCanvas");
        canvas->Root().AddComponent<MainCanvasController>(canvas->Scaler(), context.Bus);
    }
    void Update(float frameSeconds) override { tweens.Tick(frameSeconds); }

    ui::Node& Root() const { return canvas->Root(); }

    application::Application& application;
    std::unique_ptr<ui::UiResources> resources;
    tween::TweenManager tweens;
    ScreenContext context;
    ui::UiHost* ui = nullptr;
    ui::Canvas* canvas = nullptr;
};

// One level of a category page as the server describes it.
struct LevelRecord {
    std::string uuid;
    int tag = 9;   // 0 new, 5 hot, anything else none
    int lock = 0;  // 1 unlocks by advert
    std::int64_t onlineDate = 1700006400;
    float painted = 1;  // share of the thumbnail's regions in colour
};

class LibraryTest : public ::testing::Test {
protected:
    explicit LibraryTest(hp::test::HeadlessOptions window = {.width = 540,
                                                             .height = 1170,
                                                             .safeArea = "top=36,bottom=24"})
        : _window(std::move(window)) {}

    void SetUp() override {
        platform = std::make_unique<hp::test::HeadlessPlatform>(app.driver, _window);
        auto services = app.Services();
        services.native.display = &platform->App().Display();
        bus = std::make_unique<app::MainBus>(services);
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        bus->InitModel(std::make_unique<transfer::ApiModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        bus->InitModel(std::make_unique<app::ScheduleModel>());
        gaming = &bus->InitModel(std::make_unique<level::GamingModel>());
        library = &bus->InitModel(std::make_unique<catalogue::LibraryModel>());
        bus->InitModel(std::make_unique<level::GalleryModel>());
        bus->InitSystem(std::make_unique<app::ScreenSystem>());
        bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        cache = &bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        bus->InitSystem(std::make_unique<app::OptimizeSystem>());
        auto& gallery = bus->InitSystem(std::make_unique<level::GallerySystem>());
        auto& gamingSystem = bus->InitSystem(std::make_unique<level::GamingSystem>());
        bus->AsyncInitTasks().clear();
        bus->RunFrameworkInitHooks();
        for (app::Component* component : std::vector<app::Component*>{cache, tracker, &gallery, &gamingSystem})
            Run(component->AsyncInit());
        _pageEvents = bus->RegisterEvent<app::ComEventShowUI>(
            [this](const app::ComEventShowUI& event) { shownPages.push_back(event.PageType); });
        std::string error;
        auto resources = ui::UiResources::Create(&error);
        ASSERT_NE(resources, nullptr) << error;
        host = &platform->App().Scenes().Add<ScreenHost>(platform->App(), *bus, std::move(resources));
        platform->StepFrames(1);
    }

    void TearDown() override {
        Settle();
        app::AppModel::ResetDebugModeForTests();
    }

    // Runs the task on the loop until it ends.
    void Run(async::Task<void> task) {
        bool done = false;
        auto watch = [](async::Task<void> inner, bool* finished) -> async::Task<void> {
            co_await std::move(inner);
            *finished = true;
        };
        async::Spawn(watch(std::move(task), &done));
        ASSERT_TRUE(platform ? platform->RunUntil([&] { return done; }) : app.driver.RunUntil([&] { return done; }))
            << "the task did not end";
    }
    // Lets what nobody waits for (thumbnail loads, failed fetches) come to its end.
    void Settle() {
        platform->RunUntil([&] { return !app.driver.loop.HasWaiters(); }, 3s);
    }

    void Step(std::chrono::milliseconds time) {
        platform->StepFrames(std::max(static_cast<int>(time / 16ms), 1), 16ms);
    }

    ScreenContext& Context() { return host->context; }

    static std::string ThumbUrl(const std::string& uuid) { return "https://thumbs.example.org/" + uuid + ".png"; }

    // A category list holding these levels, their thumbnails in the cache (motif by position).
    std::shared_ptr<catalogue::LevelDataList> MakeList(std::int32_t id, const std::string& uuid,
                                                       const std::vector<LevelRecord>& levels) {
        nlohmann::json page = nlohmann::json::array();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const LevelRecord& level = levels[i];
            page.push_back({{"paint_stamp", level.uuid},
                            {"image512_link", ThumbUrl(level.uuid)},
                            {"compressed_art_v2", "https://levels.example.org/" + level.uuid + ".zip"},
                            {"edge_stamp", level.tag},
                            {"key_type", level.lock},
                            {"internet_calendar", level.onlineDate},
                            {"cell_titles", "Animals,For You"}});
            SeedThumbnail(level.uuid, static_cast<int>(i) + id / 10, level.painted);
        }
        auto list = std::make_shared<catalogue::LevelDataList>(*bus, library->LevelPool(), id, uuid, 48);
        const std::string text = page.dump();
        auto load = [](std::shared_ptr<catalogue::LevelDataList> target, fs::Bytes bytes) -> async::Task<void> {
            co_await target->LoadLevelDataFromJson(std::move(bytes), false);
        };
        Run(load(list, fs::Bytes(text.begin(), text.end())));
        return list;
    }

    static std::vector<LevelRecord> Levels(const std::string& prefix, int count) {
        std::vector<LevelRecord> levels;
        for (int i = 0; i < count; ++i) levels.push_back({prefix + "-" + std::to_string(i)});
        return levels;
    }

    void SeedThumbnail(const std::string& uuid, int motif, float painted = 1) {
        auto png = MakePicturePng(motif, thumbnailSide, painted);
        Run(cache->SetThumbCache(uuid + ThumbUrl(uuid), std::move(png)));
    }

    catalogue::CategoryData Category(std::int32_t id, const std::string& name, int levels) {
        const std::string uuid = "cat-" + std::to_string(id);
        return {id, uuid, name, name, MakeList(id, uuid, Levels(uuid, levels))};
    }

    void SetCategories(std::vector<catalogue::CategoryData> categories) {
        library->SetCategoryData(std::make_shared<const catalogue::LibraryModel::CategoryArray>(std::move(categories)));
    }

    // The launch succeeds, which pages wait for.
    void Launch() {
        if (!bus->FrameworkReadyCompletion().IsCompleted()) bus->FrameworkReadyCompletion().Complete(true);
    }

    // The names of the analytics events sent so far, oldest first.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : tracker->RecentEvents()) names.push_back(event.Name);
        return names;
    }
    int CountEvents(const std::string& name) const {
        int count = 0;
        for (const auto& event : tracker->RecentEvents()) count += event.Name == name ? 1 : 0;
        return count;
    }

    // A tap on the middle of the node, then one frame for it to land.
    void Tap(ui::Node& node) {
        platform->Tap(node.LocalToScreenPoint(node.LocalRect().Center()));
        platform->StepFrames(1);
    }

    hp::test::TestApp app;
    // The window goes first, so that the pages it holds let go of the bus while it is still there.
    std::unique_ptr<app::MainBus> bus;
    std::unique_ptr<hp::test::HeadlessPlatform> platform;
    app::AppModel* appModel = nullptr;
    app::ConfigModel* config = nullptr;
    level::GamingModel* gaming = nullptr;
    catalogue::LibraryModel* library = nullptr;
    transfer::CacheSystem* cache = nullptr;
    analytics::EventTrackSystem* tracker = nullptr;
    ScreenHost* host = nullptr;
    std::vector<app::PageType> shownPages;
    int thumbnailSide = 128;  // pixels; pictures for a person to look at want more

private:
    hp::test::HeadlessOptions _window;
    app::Subscription _pageEvents;
};

}  // namespace hp::screens::test
