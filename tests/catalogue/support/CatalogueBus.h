// The catalogue's tests: a bus with the models and systems that the launch data and the category lists use,
// on the test platform (fake clock, settings and caches in the test's directory, the real HTTP client), and
// a plain-HTTP catalogue server on 127.0.0.1 whose pages the test shapes. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/ScheduleModel.h"
#include "catalogue/DailyModel.h"
#include "catalogue/LibraryModel.h"
#include "catalogue/MainSystem.h"
#include "content/ApiModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "platform/async/Spawn.h"
#include "support/CatalogueServer.h"
#include "support/TestApp.h"

namespace hp::catalogue::test {

using hp::test::CatalogueServer;
using hp::test::LaunchDocument;
using hp::test::LevelRecord;
using hp::test::Page;
using hp::test::QueryNumber;

inline fs::Bytes Bytes(const std::string& text) { return fs::Bytes(text.begin(), text.end()); }

// One run of the game as far as the catalogue sees it. A later run is a new CatalogueBus over the same
// TestApp after ReopenSettings.
class CatalogueBus {
public:
    explicit CatalogueBus(hp::test::TestApp& app) : _app(app) {
        bus = std::make_unique<app::MainBus>(app.Services());
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        api = &bus->InitModel(std::make_unique<transfer::ApiModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        bus->InitModel(std::make_unique<app::ScheduleModel>());
        library = &bus->InitModel(std::make_unique<LibraryModel>());
        daily = &bus->InitModel(std::make_unique<DailyModel>());
        bus->InitModel(std::make_unique<level::GalleryModel>());
        network = &bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        cache = &bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        main = &bus->InitSystem(std::make_unique<MainSystem>());
        gallery = &bus->InitSystem(std::make_unique<level::GallerySystem>());
        // The launch sequence's own tasks are not run here; each test starts what it needs.
        bus->AsyncInitTasks().clear();
        bus->RunFrameworkInitHooks();
        for (auto* component : std::vector<app::Component*>{cache, tracker, gallery}) Run(component->AsyncInit());
    }

    ~CatalogueBus() {
        if (!bus) return;  // the test let the game quit with its work still waiting
        Settle();
        bus.reset();
    }

    // Runs the task on the loop until it ends and gives its result.
    template <typename T>
    T Await(async::Task<T> task) {
        std::optional<T> result;
        auto store = [](async::Task<T> inner, std::optional<T>* out) -> async::Task<void> {
            out->emplace(co_await std::move(inner));
        };
        async::Spawn(store(std::move(task), &result));
        EXPECT_TRUE(RunUntil([&] { return result.has_value(); })) << "the task did not end";
        return std::move(result).value_or(T{});
    }
    void Run(async::Task<void> task) {
        bool done = false;
        auto watch = [](async::Task<void> inner, bool* finished) -> async::Task<void> {
            co_await std::move(inner);
            *finished = true;
        };
        async::Spawn(watch(std::move(task), &done));
        EXPECT_TRUE(RunUntil([&] { return done; })) << "the task did not end";
    }
    // Until nothing waits on the loop any more: background fetches, cache writes, thumbnail checks.
    void Settle() {
        EXPECT_TRUE(RunUntil([&] { return !_app.driver.loop.HasWaiters() && !main->IsRefreshing(); }))
            << "work did not end";
        // The HTTP client's transfers are not waiters of the loop: a quiet spell lets those that end at once
        // (file addresses, refused connections) come back before the bus goes.
        for (int spell = 0; spell < 100 && _app.driver.loop.WaitForPost(std::chrono::milliseconds(50)); ++spell)
            _app.driver.loop.RunFrame();
    }
    // Frames take no time, so the dates the catalogue stores are the ones the test set.
    bool RunUntil(const std::function<bool()>& done) { return _app.driver.SettleUntil(done); }

    // The launch data's background refresh, started by a launch from the cache.
    void AwaitRefresh() {
        EXPECT_TRUE(RunUntil([&] { return !main->IsRefreshing(); })) << "the refresh did not end";
        Settle();
    }

    // MainSystem's set-up, as the launch (or a retry) runs it; answers LaunchDataReady.
    bool Launch() {
        Run(main->AsyncInit());
        return main->LaunchDataReady;
    }

    std::shared_ptr<LevelDataList> MakeList(std::int32_t id, const std::string& uuid, std::int32_t fetchCount = 48) {
        return std::make_shared<LevelDataList>(*bus, library->LevelPool(), id, uuid, fetchCount);
    }

    std::optional<std::string> Cached(const std::string& key) {
        auto bytes = Await(cache->GetAPICache(key));
        if (!bytes) return std::nullopt;
        return std::string(bytes->begin(), bytes->end());
    }

    int EventCount(const std::string& name) const {
        int count = 0;
        for (const auto& event : tracker->RecentEvents()) count += event.Name == name ? 1 : 0;
        return count;
    }

    std::unique_ptr<app::MainBus> bus;
    app::AppModel* appModel = nullptr;
    transfer::ApiModel* api = nullptr;
    app::ConfigModel* config = nullptr;
    LibraryModel* library = nullptr;
    DailyModel* daily = nullptr;
    transfer::NetworkSystem* network = nullptr;
    transfer::CacheSystem* cache = nullptr;
    analytics::EventTrackSystem* tracker = nullptr;
    MainSystem* main = nullptr;
    level::GallerySystem* gallery = nullptr;

private:
    hp::test::TestApp& _app;
};

}  // namespace hp::catalogue::test
