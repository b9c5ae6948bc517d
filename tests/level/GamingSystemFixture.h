// A bus with the loader's models and systems on the test platform (fake clock, offscreen GL, the real
// HTTP client), the page events it sends written down as text, and helpers that run a load frame by frame
// and note what changed when. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LevelPackageFixture.h"
#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "platform/async/Spawn.h"
#include "platform/codec/ZipArchive.h"
#include "support/GlTestContext.h"
#include "support/LogCapture.h"
#include "support/TestApp.h"

namespace hp::level {

// For gtest's messages.
inline void PrintTo(LevelLoadStatus status, std::ostream* out) {
    static const char* const names[] = {"Idle", "Loading", "Completed", "DownloadFailed", "FileFailed"};
    *out << names[static_cast<int>(status)];
}

}  // namespace hp::level

namespace hp::level::test {

// What a load showed, frame by frame.
struct LoadTrace {
    std::vector<LevelLoadStatus> statuses;  // each new value, the first as the load started
    int regionsFrame = -1;                  // frames after the start at which each part first appeared
    int outlineFrame = -1;
    int stencilFrame = -1;
    int coloredFrame = -1;
};

class GamingSystemTest : public hp::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        app::AppModel::SetDebugMode(true);
        Launch();
    }

    // Builds the bus over the test's data directory and starts it, as a start of the game does.
    void Launch() {
        bus = std::make_unique<app::MainBus>(app.Services());
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        model = &bus->InitModel(std::make_unique<GamingModel>());
        bus->InitModel(std::make_unique<GalleryModel>());
        network = &bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        gallery = &bus->InitSystem(std::make_unique<GallerySystem>());
        gaming = &bus->InitSystem(std::make_unique<GamingSystem>());
        bus->RunFrameworkInitHooks();
        for (auto* component : std::initializer_list<app::Component*>{tracker, gallery, gaming}) {
            auto done = Spawned(component->AsyncInit());
            ASSERT_TRUE(app.driver.RunUntil([done] { return *done; }));
        }
        Listen();
    }

    // A later run of the game over the same data directory: the bus goes, the settings are reopened and a
    // new bus starts.
    void Relaunch() {
        Settle();
        subscriptions.clear();
        bus.reset();
        app.ReopenSettings();
        Launch();
    }

    void TearDown() override {
        // Loads still running refer to the bus; they end before it goes.
        Settle();
        subscriptions.clear();
        bus.reset();
        app::AppModel::ResetDebugModeForTests();
    }

    void Settle() {
        EXPECT_TRUE(app.driver.RunUntil([&] { return !app.driver.loop.HasWaiters(); })) << "a load did not end";
    }

    std::filesystem::path Root() const { return app.dir.Path(); }
    std::filesystem::path LevelDirectory(const std::string& uuid) const { return Root() / "Cache" / uuid; }
    std::filesystem::path Scratch(const std::string& name) const { return Root() / "scratch" / name; }
    static std::string FileUrl(const std::filesystem::path& path) { return "file://" + path.string(); }

    std::shared_ptr<LevelData> MakeLevelData(const std::string& uuid, const std::string& url, bool colored) {
        auto level = std::make_shared<LevelData>();
        level->LevelUuid = uuid;
        level->LevelDataUrl = url;
        level->LevelColor = colored ? LevelColorType::Color : LevelColorType::Single;
        return level;
    }

    // A package of the fixture level made by `peer` with the level's own password.
    std::filesystem::path Package(const std::string& uuid, bool colored, Peer peer = Peer::P7zipAes256) {
        return PackWithPeer(MakeLevelFiles(uuid, colored), Scratch(uuid), config->GetLevelPassword(uuid), peer);
    }

    // The fixture level already extracted, as after an earlier download.
    void PlaceExtracted(const std::string& uuid, bool colored) {
        Result<void, codec::ZipFailure> extracted =
            codec::ExtractTo(Package(uuid, colored), LevelDirectory(uuid), config->GetLevelPassword(uuid));
        ASSERT_TRUE(extracted.Ok()) << extracted.ErrorText();
    }

    // Starts the level's load the way a tap does and runs frames until it has ended: every load that is
    // not stopped on purpose ends with a status other than Loading.
    LoadTrace RunLoad(const std::shared_ptr<LevelData>& level) {
        gaming->LoadLevelAlways(level);
        return Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });
    }

    // Runs one load as LoadLevelAlways would, until its task has finished, whatever the status.
    LoadTrace RunLoadTask(const std::shared_ptr<LevelData>& level) {
        model->LoadStatus = LevelLoadStatus::Loading;
        auto done = Spawned(gaming->LoadLevel(level));
        return Follow([done] { return *done; });
    }

    // Starts the task; the flag is set when it has finished.
    static std::shared_ptr<bool> Spawned(async::Task<void> task) {
        auto done = std::make_shared<bool>(false);
        auto watch = [](async::Task<void> inner, std::shared_ptr<bool> finished) -> async::Task<void> {
            co_await std::move(inner);
            *finished = true;
        };
        async::Spawn(watch(std::move(task), done));
        return done;
    }

    // Runs frames until `ended` holds and no coroutine waits on the loop, noting each status and the frame
    // at which each part of the level appeared.
    LoadTrace Follow(const std::function<bool()>& ended) {
        LoadTrace trace;
        trace.statuses.push_back(model->LoadStatus);
        int frame = 0;
        auto note = [&](int& at, bool present) {
            if (at < 0 && present) at = frame;
        };
        const bool settled = app.driver.RunUntil([&] {
            ++frame;
            if (model->LoadStatus != trace.statuses.back()) trace.statuses.push_back(model->LoadStatus);
            note(trace.regionsFrame, !model->LevelAreas.Empty());
            note(trace.outlineFrame, model->TextureOutline != nullptr);
            note(trace.stencilFrame, model->TextureStencil != nullptr);
            note(trace.coloredFrame, model->TextureColored != nullptr);
            return ended() && !app.driver.loop.HasWaiters();
        });
        EXPECT_TRUE(settled) << "the load did not end";
        return trace;
    }

    std::size_t EventCount(const std::string& name) const {
        std::size_t count = 0;
        for (const auto& event : tracker->RecentEvents()) count += event.Name == name;
        return count;
    }

    // The game logger's lines of this component, in order, without their tag.
    std::vector<std::string> LoaderLog() const {
        std::vector<std::string> lines;
        for (const std::string& line : log.Lines()) {
            const auto at = line.find("[GamingSystem] ");
            if (at != std::string::npos) lines.push_back(line.substr(at + 15));
        }
        return lines;
    }
    bool Logged(const std::string& start) const {
        for (const std::string& line : LoaderLog())
            if (line.starts_with(start)) return true;
        return false;
    }

    void Listen() {
        subscriptions.push_back(bus->RegisterEvent<app::ComEventShowUI>([this](const app::ComEventShowUI& event) {
            pageEvents.push_back("ShowUI " + std::string(app::PageTypeName(event.PageType)) + " " +
                                 std::to_string(event.OnCompleted.size()));
            lastShowCallbacks = event.OnCompleted;
        }));
        subscriptions.push_back(bus->RegisterEvent<app::ComEventHideUI>([this](const app::ComEventHideUI& event) {
            pageEvents.push_back("HideUI " + std::string(app::PageTypeName(event.PageType)));
        }));
        subscriptions.push_back(bus->RegisterEvent<app::ComEventShowMainPage>(
            [this](const app::ComEventShowMainPage&) { pageEvents.push_back("ShowMainPage"); }));
        subscriptions.push_back(bus->RegisterEvent<app::ComEventHideMainPage>(
            [this](const app::ComEventHideMainPage&) { pageEvents.push_back("HideMainPage"); }));
    }

    hp::test::LogCapture log;
    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    app::AppModel* appModel = nullptr;
    app::ConfigModel* config = nullptr;
    GamingModel* model = nullptr;
    transfer::NetworkSystem* network = nullptr;
    analytics::EventTrackSystem* tracker = nullptr;
    GallerySystem* gallery = nullptr;
    GamingSystem* gaming = nullptr;
    std::vector<app::Subscription> subscriptions;
    std::vector<std::string> pageEvents;
    std::vector<std::function<void()>> lastShowCallbacks;
};

}  // namespace hp::level::test
