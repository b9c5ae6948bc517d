// The screens' common ground on the test platform: an offscreen window on a fake clock and, on the same
// loop, a bus with the models and systems the screens reach, registered in the game's order (the app and its
// settings, the catalogue, the level loader, the gallery, the caches and analytics). A fixture built on it
// puts its own host into the main scene; the test watches the page requests, the toasts, the main page's
// events and the analytics events. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LibraryPictures.h"
#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/OptimizeSystem.h"
#include "app/PlayerModel.h"
#include "app/ScheduleModel.h"
#include "app/ScreenSystem.h"
#include "catalogue/DailyModel.h"
#include "catalogue/LibraryModel.h"
#include "content/ApiModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "level/LevelData.h"
#include "painting/HighlightPatterns.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Node.h"
#include "platform/ui/UiResources.h"
#include "support/HeadlessPlatform.h"
#include "support/TestApp.h"

namespace hp::screens::test {

using namespace std::chrono_literals;

class ScreenTest : public ::testing::Test {
protected:
    explicit ScreenTest(hp::test::HeadlessOptions window) : _window(std::move(window)) {}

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
        bus->InitModel(std::make_unique<app::PlayerModel>());
        library = &bus->InitModel(std::make_unique<catalogue::LibraryModel>());
        daily = &bus->InitModel(std::make_unique<catalogue::DailyModel>());
        galleryModel = &bus->InitModel(std::make_unique<level::GalleryModel>());
        bus->InitSystem(std::make_unique<app::ScreenSystem>());
        network = &bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        cache = &bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        bus->InitSystem(std::make_unique<app::OptimizeSystem>());
        gallery = &bus->InitSystem(std::make_unique<level::GallerySystem>());
        gamingSystem = &bus->InitSystem(std::make_unique<level::GamingSystem>());
        // The registration's own start tasks never run; the ones the screens rely on run here to their end.
        bus->AsyncInitTasks().clear();
        bus->RunFrameworkInitHooks();
        // What the painting engine publishes once the launch has succeeded.
        config->TextureHighlights = painting::MakeHighlightPatterns();
        for (app::Component* component : std::vector<app::Component*>{cache, tracker, gallery, gamingSystem})
            Run(component->AsyncInit());
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventShowUI>(
            [this](const app::ComEventShowUI& event) { shownPages.push_back(event.PageType); }));
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventShowToast>(
            [this](const app::ComEventShowToast& event) { toasts.push_back(event.Message); }));
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventShowMainPage>(
            [this](const app::ComEventShowMainPage&) { ++mainPageShown; }));
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventHideMainPage>(
            [this](const app::ComEventHideMainPage&) { ++mainPageHidden; }));
        auto made = ui::UiResources::Create();
        ASSERT_TRUE(made.Ok()) << made.ErrorText();
        auto resources = std::move(made).Value();
        AddHost(std::move(resources));
    }

    void TearDown() override {
        if (platform) Settle();
        app::AppModel::ResetDebugModeForTests();
    }

    // Puts the fixture's screens into the main scene, drawing with these resources.
    virtual void AddHost(std::unique_ptr<ui::UiResources> resources) = 0;

public:
    // Runs the task on the loop until it ends.
    void Run(async::Task<void> task) {
        bool done = false;
        auto watch = [](async::Task<void> inner, bool* finished) -> async::Task<void> {
            co_await std::move(inner);
            *finished = true;
        };
        async::Spawn(watch(std::move(task), &done));
        ASSERT_TRUE(platform->RunUntil([&] { return done; })) << "the task did not end";
    }

    // Lets what nobody waits for (thumbnail loads, failed fetches, the gallery's writer) come to its end.
    void Settle() {
        platform->RunUntil([&] { return !app.driver.loop.HasWaiters(); }, 3s);
    }

    void Step(std::chrono::milliseconds time) {
        platform->StepFrames(std::max(static_cast<int>(time / 16ms), 1), 16ms);
    }

    // A tap on the middle of the node, then one frame for it to land.
    void Tap(ui::Node& node) {
        platform->Tap(node.LocalToScreenPoint(node.LocalRect().Center()));
        platform->StepFrames(1);
    }

    static std::string ThumbUrl(const std::string& uuid) { return "https://thumbs.example.org/" + uuid + ".png"; }

    // A level as the catalogue hands it over: its uuid, its thumbnail's address and the systems it loads with.
    std::shared_ptr<level::LevelData> NewLevel(const std::string& uuid) const {
        auto level = std::make_shared<level::LevelData>();
        level->LevelUuid = uuid;
        level->LevelThumbUrl = ThumbUrl(uuid);
        level->CacheSystem = cache;
        level->NetworkSystem = network;
        return level;
    }

    // Puts a picture of that motif, `side` pixels square, into the thumbnail cache as the level's thumbnail.
    void SeedThumbnail(const std::string& uuid, int motif, int side = 128, float painted = 1) {
        Run(cache->SetThumbCache(uuid + ThumbUrl(uuid), MakePicturePng(motif, side, painted)));
    }

    // The names of the analytics events sent so far, oldest first.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : tracker->RecentEvents()) names.push_back(event.Name);
        return names;
    }
    int CountEvents(const std::string& name) const {
        const auto names = EventNames();
        return static_cast<int>(std::count(names.begin(), names.end(), name));
    }

    hp::test::TestApp app;
    // The window goes first, so that the pages it holds let go of the bus while it is still there.
    std::unique_ptr<app::MainBus> bus;
    std::unique_ptr<hp::test::HeadlessPlatform> platform;
    app::AppModel* appModel = nullptr;
    app::ConfigModel* config = nullptr;
    level::GamingModel* gaming = nullptr;
    catalogue::LibraryModel* library = nullptr;
    catalogue::DailyModel* daily = nullptr;
    level::GalleryModel* galleryModel = nullptr;
    transfer::NetworkSystem* network = nullptr;
    transfer::CacheSystem* cache = nullptr;
    analytics::EventTrackSystem* tracker = nullptr;
    level::GallerySystem* gallery = nullptr;
    level::GamingSystem* gamingSystem = nullptr;
    std::vector<app::PageType> shownPages;
    std::vector<std::string> toasts;
    int mainPageShown = 0;
    int mainPageHidden = 0;

private:
    hp::test::HeadlessOptions _window;
    std::vector<app::Subscription> _subscriptions;
};

}  // namespace hp::screens::test
