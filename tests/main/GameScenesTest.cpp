#include "main/GameScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppModel.h"
#include "app/AppUtilTextures.h"
#include "app/AssetStation.h"
#include "app/ConfigModel.h"
#include "main/GameHost.h"
#include "screens/splash/SplashController.h"
#include "support/CatalogueServer.h"
#include "support/HeadlessPlatform.h"
#include "support/TestApp.h"

namespace hp::main {
namespace {

using namespace std::chrono_literals;

std::vector<std::string> Names(const application::SceneManager& scenes) {
    std::vector<std::string> names;
    for (auto* object : scenes.Objects()) names.push_back(object->Name());
    return names;
}

GameHost* FindHost(const application::SceneManager& scenes) {
    for (auto* object : scenes.Objects())
        if (auto* host = dynamic_cast<GameHost*>(object)) return host;
    return nullptr;
}

TEST(GameScenesTest, TheStartSceneHandsOverToTheMainSceneWhereTheGameLaunches) {
    test::CatalogueServer server;
    test::TestApp testApp;  // the bus's fakes, on the loop that the window runs
    testApp.build.ServerHost = server.Host();
    test::HeadlessPlatform platform(testApp.driver);
    auto services = testApp.Services();
    services.native.display = &platform.App().Display();
    auto& scenes = platform.App().Scenes();
    auto numbers = AddGameScenes(platform.App(), services);
    scenes.LoadScene(numbers.start);

    platform.StepFrames(1);
    EXPECT_EQ(std::optional<int>(numbers.main), scenes.CurrentScene());
    // The splash came with the start scene and stays over the main scene's screens.
    EXPECT_EQ((std::vector<std::string>{"SplashController", "GameHost", "ScheduleController", "ShellHost", "UiHost"}),
              Names(scenes));
    auto* host = FindHost(scenes);
    ASSERT_NE(nullptr, host);
    auto& bus = host->GetGame().Bus();
    // The main scene makes the texture operations' shaders, so an inverted render target can be made.
    ASSERT_NE(nullptr, app::AssetStation::Instance());
    app::RTConfig inverted;
    inverted.Invert = true;
    EXPECT_NE(nullptr, app::AppUtil::GetRT(std::make_unique<gfx::Texture>(2, 2, gfx::TextureFormat::RGBA8), inverted));
    // A 540 × 1170 window is a narrow phone: two tiles per row on a 750-unit canvas.
    auto& appModel = bus.GetModel<app::AppModel>();
    EXPECT_EQ(750, appModel.CanvasBaseWidth);
    EXPECT_EQ(2, appModel.LevelsPerRow);

    ASSERT_TRUE(platform.RunUntil([&] { return bus.FrameworkReady().IsCompleted(); }));
    platform.StepFrames(140, 16ms);  // over two seconds of foreground time
    EXPECT_GE(appModel.CurrentFrontSecond, 1);
    EXPECT_EQ(nullptr, screens::SplashController::Instance()) << "the splash is gone once the launch has succeeded";

    // After the launch the settings have the highlight patterns to offer, and the library is the current home
    // page, under the navigation bar.
    const auto& patterns = bus.GetModel<app::ConfigModel>().TextureHighlights;
    ASSERT_TRUE(patterns.has_value());
    EXPECT_EQ(3u, patterns->size());
    ASSERT_NE(nullptr, host->Screens());
    EXPECT_TRUE(host->Screens()->Shell().Started());
    EXPECT_EQ(app::PageType::Library, appModel.CurrentPageType);
    auto& canvas = host->Screens()->MainCanvas().Root();
    for (const char* name : {"Library", "Navigation", "NavLibrary", "NavDaily", "NavGallery"}) {
        const auto* node = canvas.FindByName(name);
        EXPECT_TRUE(node && node->ActiveInHierarchy()) << name;
    }

    // Pause and focus reach the scheduled-task ticker through its scene object.
    platform.Minimise();
    platform.StepFrames(1);
    EXPECT_EQ(0, appModel.CurrentFrontSecond);
    platform.Restore();
    platform.App().Display().SetTargetFrameRate(25);
    platform.LoseFocus();
    platform.StepFrames(1);
    EXPECT_EQ(60, platform.App().Display().TargetFrameRate());
    EXPECT_FALSE(platform.App().Display().VSync());
}

TEST(GameScenesTest, TheSplashOffersTheLaunchsRetryAndGoesOnceItSucceeds) {
    test::CatalogueServer server;
    server.Force(test::ErrorReply(503, "Service Unavailable", "down"));  // the launch data cannot be had
    test::TestApp testApp;
    testApp.build.ServerHost = server.Host();
    test::HeadlessPlatform platform(testApp.driver);
    auto services = testApp.Services();
    services.native.display = &platform.App().Display();
    auto numbers = AddGameScenes(platform.App(), services);
    platform.App().Scenes().LoadScene(numbers.start);
    platform.StepFrames(1);
    auto* splash = screens::SplashController::Instance();
    ASSERT_NE(nullptr, splash);
    ASSERT_TRUE(platform.RunUntil([&] { return splash->LoadFailed(); })) << "the splash showed no failure";
    platform.StepFrames(60, 16ms);  // the failure panel fades in
    auto& launch = FindHost(platform.App().Scenes())->GetGame().Launch();
    EXPECT_EQ(LaunchSequence::State::Failed, launch.CurrentState());

    server.Force(std::nullopt);
    ui::Node* retry = splash->View()->FindByName("ButtonRetry");
    ASSERT_NE(nullptr, retry);
    platform.Tap(retry->LocalToScreenPoint(retry->LocalRect().Center()));
    ASSERT_TRUE(platform.RunUntil([&] { return launch.CurrentState() == LaunchSequence::State::Ready; }));
    ASSERT_TRUE(platform.RunUntil([&] { return screens::SplashController::Instance() == nullptr; }))
        << "the splash stayed after the launch succeeded";
}

}  // namespace
}  // namespace hp::main
