// The screens on the test platform: an offscreen window on a fake clock with the shell built as the game
// builds it (ShellHost), over a bus with the models and systems the screens use. Input goes in as the
// player's would (taps on named nodes, the back key); the test watches the page events, the toasts and
// the analytics events. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "app/OptimizeSystem.h"
#include "app/ScreenSystem.h"
#include "content/catalogue/LibraryModel.h"
#include "painting/HighlightPatterns.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Node.h"
#include "platform/ui/UiResources.h"
#include "screens/shell/ShellHost.h"
#include "support/HeadlessPlatform.h"
#include "support/TestApp.h"

namespace hp::screens::test {

using namespace std::chrono_literals;

class ShellTest : public ::testing::Test {
protected:
    explicit ShellTest(hp::test::HeadlessOptions window = {}) : _window(std::move(window)) {}

    void SetUp() override {
        platform = std::make_unique<hp::test::HeadlessPlatform>(app.driver, _window);
        auto services = app.Services();
        services.native.display = &platform->App().Display();
        bus = std::make_unique<app::MainBus>(services);
        appModel = &bus->InitModel(std::make_unique<app::AppModel>(app.build));
        config = &bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        bus->InitModel(std::make_unique<catalogue::LibraryModel>());
        bus->InitSystem(std::make_unique<app::ScreenSystem>());
        bus->InitSystem(std::make_unique<app::OptimizeSystem>());
        tracker = &bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
        bus->RunFrameworkInitHooks();
        // What the painting engine publishes once the launch has succeeded.
        config->TextureHighlights = painting::MakeHighlightPatterns();
        async::Spawn(tracker->AsyncInit(), "EventTrackSystem");
        _pageEvents = bus->RegisterEvent<app::ComEventShowUI>(
            [this](const app::ComEventShowUI& event) { shownPages.push_back(event.PageType); });
        _toastEvents = bus->RegisterEvent<app::ComEventShowToast>(
            [this](const app::ComEventShowToast& event) { toasts.push_back(event.Message); });
        std::string error;
        auto resources = ui::UiResources::Create(&error);
        ASSERT_NE(resources, nullptr) << error;
        host = &platform->App().Scenes().Add<ShellHost>(platform->App(), *bus, std::move(resources));
    }

    void TearDown() override { app::AppModel::ResetDebugModeForTests(); }

public:
    // The launch succeeds, and the shell finishes its start.
    void Launch() {
        bus->FrameworkReadyCompletion().Complete(true);
        ASSERT_TRUE(platform->RunUntil([&] { return host->Shell().Started(); })) << "the shell did not start";
    }

    void Step(std::chrono::milliseconds time) {
        const int frames = static_cast<int>(time / 16ms);
        platform->StepFrames(std::max(frames, 1), 16ms);
    }

    ui::Node* Find(const std::string& name) const { return host->MainCanvas().Root().FindByName(name); }

    // The first node of that name in the main canvas; the test fails without one.
    ui::Node& Require(const std::string& name) const {
        ui::Node* node = Find(name);
        if (!node) throw std::runtime_error("no node named " + name);
        return *node;
    }

    // A tap on the middle of the named node, then one frame for it to land.
    void Tap(const std::string& name) {
        ui::Node& node = Require(name);
        platform->Tap(node.LocalToScreenPoint(node.LocalRect().Center()));
        platform->StepFrames(1);
    }

    void PressBack() {
        platform->PressBack();
        platform->StepFrames(1);
    }

    // The live pages of the popup layer, bottom first, by name.
    std::vector<std::string> Popups() const {
        std::vector<std::string> names;
        ui::Node& layer = Require("PopupLayer");
        for (int i = 0; i < layer.ChildCount(); ++i)
            if (!layer.Child(i).IsDestroyed()) names.push_back(layer.Child(i).Name());
        return names;
    }

    // The names of the analytics events sent so far, oldest first.
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : tracker->RecentEvents()) names.push_back(event.Name);
        return names;
    }

    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    std::unique_ptr<hp::test::HeadlessPlatform> platform;
    app::AppModel* appModel = nullptr;
    app::ConfigModel* config = nullptr;
    analytics::EventTrackSystem* tracker = nullptr;
    ShellHost* host = nullptr;
    std::vector<app::PageType> shownPages;
    std::vector<std::string> toasts;

private:
    hp::test::HeadlessOptions _window;
    app::Subscription _pageEvents;
    app::Subscription _toastEvents;
};

}  // namespace hp::screens::test
