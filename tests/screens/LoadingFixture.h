// The loading page in the shell on the test platform, over a bus with the loader and what it needs. The test
// opens the page as a tap on a tile does: for a package on the device it plays the loader's part through
// GamingModel; for a download the real loader runs against a package server that answers with an error
// (while `serverFails`) or holds the download open. A level placed with PlaceLevel is complete enough for
// the painting page to open behind the loading page. Time runs on the fake clock in 16 ms frames.
// Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
#include "catalogue/LibraryModel.h"
#include "content/ApiModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "painting/HighlightPatterns.h"
#include "painting/support/PaintingLevel.h"
#include "platform/async/Spawn.h"
#include "platform/net/support/ScriptedServer.h"
#include "platform/ui/UiResources.h"
#include "screens/loading/LoadingController.h"
#include "screens/shell/ShellHost.h"
#include "support/HeadlessPlatform.h"
#include "support/TestApp.h"

namespace hp::screens::test {

using namespace std::chrono_literals;
using level::LevelLoadStatus;

// Where the opened level's package comes from.
enum class Source { Device, Server };

class LoadingTest : public ::testing::Test {
protected:
    static constexpr const char* kUuid = "loading-level";
    static std::string ThumbUrl() { return std::string("https://thumbs.example.org/") + kUuid + ".png"; }

    explicit LoadingTest(hp::test::HeadlessOptions window = {}) : _window(std::move(window)) {}

    void SetUp() override {
        platform = std::make_unique<hp::test::HeadlessPlatform>(app.driver, _window);
        auto services = app.Services();
        services.native.display = &platform->App().Display();
        bus = std::make_unique<app::MainBus>(services);
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        bus->InitModel(std::make_unique<transfer::ApiModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        bus->InitModel(std::make_unique<app::ScheduleModel>());
        bus->InitModel(std::make_unique<app::PlayerModel>());
        gaming = &bus->InitModel(std::make_unique<level::GamingModel>());
        bus->InitModel(std::make_unique<level::GalleryModel>());
        bus->InitModel(std::make_unique<catalogue::LibraryModel>());
        bus->InitSystem(std::make_unique<app::ScreenSystem>());
        network = &bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        cache = &bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        bus->InitSystem(std::make_unique<app::OptimizeSystem>());
        gallery = &bus->InitSystem(std::make_unique<level::GallerySystem>());
        gamingSystem = &bus->InitSystem(std::make_unique<level::GamingSystem>());
        bus->AsyncInitTasks().clear();
        bus->RunFrameworkInitHooks();
        config->TextureHighlights = painting::MakeHighlightPatterns();
        for (app::Component* component : std::vector<app::Component*>{cache, tracker, gallery, gamingSystem})
            Run(component->AsyncInit());
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventShowUI>(
            [this](const app::ComEventShowUI& event) { shownPages.push_back(event.PageType); }));
        _subscriptions.push_back(bus->RegisterEvent<app::ComEventHideMainPage>(
            [this](const app::ComEventHideMainPage&) { ++mainPageHidden; }));
        auto made = ui::UiResources::Create();
        ASSERT_TRUE(made.Ok()) << made.ErrorText();
        auto resources = std::move(made).Value();
        host = &platform->App().Scenes().Add<ShellHost>(platform->App(), *bus, std::move(resources));
        bus->FrameworkReadyCompletion().Complete(true);
        ASSERT_TRUE(platform->RunUntil([&] { return host->Shell().Started(); })) << "the shell did not start";
    }

    void TearDown() override {
        if (!platform) return;
        // A download the server holds open is cancelled here. The cancellation comes back through the network
        // thread, which no loop waiter shows, so a few frames run for it before the bus goes.
        if (gamingSystem) gamingSystem->AbortLoad();
        int frames = 0;
        platform->RunUntil([&] { return ++frames > 30 && !app.driver.loop.HasWaiters(); }, 3s);
    }

    void Run(async::Task<void> task) {
        bool done = false;
        auto watch = [](async::Task<void> inner, bool* finished) -> async::Task<void> {
            co_await std::move(inner);
            *finished = true;
        };
        async::Spawn(watch(std::move(task), &done));
        ASSERT_TRUE(platform->RunUntil([&] { return done; })) << "the task did not end";
    }

    void Step(std::chrono::milliseconds time) {
        platform->StepFrames(std::max(static_cast<int>(time / 16ms), 1), 16ms);
    }

    // The level a tile hands over, its thumbnail in the cache.
    std::shared_ptr<level::LevelData> MakeLevel() {
        auto level = std::make_shared<level::LevelData>();
        level->LevelUuid = kUuid;
        level->LevelThumbUrl = ThumbUrl();
        // Upper case: the network system leaves such an address on plain HTTP.
        level->LevelDataUrl = "HTTP://127.0.0.1:" + std::to_string(packages.Port()) + "/" + kUuid + ".zip";
        level->CacheSystem = cache;
        level->NetworkSystem = network;
        Run(cache->SetThumbCache(kUuid + ThumbUrl(), MakePicturePng(2, 256)));
        return level;
    }

    // What the loader leaves once the level has loaded: enough for the painting page to open.
    void PlaceLevel() {
        painting::test::PaintingLevel level = painting::test::PaintingLevel::Make(
            {{.index = 1, .group = 1, .left = 200, .top = 200, .right = 899, .bottom = 899, .fontSize = 40},
             {.index = 2, .group = 1, .left = 1100, .top = 1100, .right = 1799, .bottom = 1799, .fontSize = 40}},
            {{230, 120, 90, 255}});
        gaming->TextureStencil = level.MakeStencilTexture();
        gaming->TextureOutline = std::make_unique<gfx::RenderTarget>(256, 256);
        gaming->LevelAreas = std::move(level.areas);
        gaming->LevelGroups = std::move(level.groups);
        gaming->LevelStencils = std::move(level.stencils);
        gaming->GamingRenderConfig = level.config;
        gaming->RendererSize = level.rendererSize;
    }

    // As a tap on a tile opens the page, then frames until the page is active. From the device the level
    // is current and loading, and the package is there; from the server the loader itself starts.
    LoadingController& Open(Source source) {
        auto level = MakeLevel();
        if (source == Source::Server) {
            gamingSystem->OnClickLevelItem(level, level::ShowInPage::Library, "cat-animals", 0);
        } else {
            gaming->CurrentLevelData = level;
            gaming->LocalFile = true;
            gaming->Cancelable = true;
            gaming->LoadStatus = LevelLoadStatus::Loading;
            gaming->EntryStyle = level::EntryStyle::Loading;
            bus->SendEvent(app::ComEventShowUI{app::PageType::Loading, {}});
        }
        EXPECT_TRUE(platform->RunUntil([&] { return Page() && Page()->GetNode().ActiveSelf(); }))
            << "the page did not open";
        return *Page();
    }

    LoadingController* Page() const {
        return dynamic_cast<LoadingController*>(host->Shell().GetUIController(app::PageType::Loading));
    }
    ui::Node* Find(const std::string& name) const { return host->MainCanvas().Root().FindByName(name); }

    // A tap on the middle of the named node, then one frame for it to land.
    void Tap(const std::string& name) {
        ui::Node* node = Find(name);
        ASSERT_NE(node, nullptr) << name;
        platform->Tap(node->LocalToScreenPoint(node->LocalRect().Center()));
        platform->StepFrames(1);
    }

    int PagesAsked(app::PageType type) const {
        return static_cast<int>(std::count(shownPages.begin(), shownPages.end(), type));
    }
    std::vector<const analytics::TrackedEvent*> Events(const std::string& name) const {
        std::vector<const analytics::TrackedEvent*> found;
        for (const auto& event : tracker->RecentEvents())
            if (event.Name == name) found.push_back(&event);
        return found;
    }

    std::atomic<bool> serverFails{false};
    // Fails while told to, else sends nothing and keeps the download open until the client leaves.
    hp::test::ScriptedServer packages{[this](const hp::test::ServerRequest&, int) {
        if (serverFails) return hp::test::ErrorReply(503, "Service Unavailable", "down");
        hp::test::ServerReply held;
        held.Body = std::string(1024, 'z');
        held.PauseAfter = 0;
        return held;
    }};
    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    std::unique_ptr<hp::test::HeadlessPlatform> platform;
    app::AppModel* appModel = nullptr;
    app::ConfigModel* config = nullptr;
    level::GamingModel* gaming = nullptr;
    transfer::NetworkSystem* network = nullptr;
    transfer::CacheSystem* cache = nullptr;
    analytics::EventTrackSystem* tracker = nullptr;
    level::GallerySystem* gallery = nullptr;
    level::GamingSystem* gamingSystem = nullptr;
    ShellHost* host = nullptr;
    std::vector<app::PageType> shownPages;
    int mainPageHidden = 0;

private:
    hp::test::HeadlessOptions _window;
    std::vector<app::Subscription> _subscriptions;
};

}  // namespace hp::screens::test
