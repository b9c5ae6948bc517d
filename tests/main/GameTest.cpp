#include "main/Game.h"

#include <gtest/gtest.h>

#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/KeyModel.h"
#include "app/OptimizeSystem.h"
#include "app/PlayerModel.h"
#include "app/ScheduleModel.h"
#include "app/ScreenSystem.h"
#include "catalogue/DailyModel.h"
#include "catalogue/LibraryModel.h"
#include "catalogue/LibrarySystem.h"
#include "catalogue/MainSystem.h"
#include "content/ApiModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "support/CatalogueServer.h"
#include "support/TestApp.h"

namespace hp::main {
namespace {

TEST(GameTest, RegistersEveryModelAndSystem) {
    test::TestApp app;
    test::CatalogueServer server;
    app.build.ServerHost = server.Host();
    Game game(app.Services());
    auto& bus = game.Bus();
    EXPECT_TRUE(bus.IsInitialised());
    EXPECT_NE(bus.FindModel<app::AppModel>(), nullptr);
    EXPECT_NE(bus.FindModel<transfer::ApiModel>(), nullptr);
    EXPECT_NE(bus.FindModel<app::ConfigModel>(), nullptr);
    EXPECT_NE(bus.FindModel<app::ScheduleModel>(), nullptr);
    EXPECT_NE(bus.FindModel<level::GamingModel>(), nullptr);
    EXPECT_NE(bus.FindModel<app::PlayerModel>(), nullptr);
    EXPECT_NE(bus.FindModel<app::KeyModel>(), nullptr);
    EXPECT_NE(bus.FindModel<catalogue::LibraryModel>(), nullptr);
    EXPECT_NE(bus.FindModel<catalogue::DailyModel>(), nullptr);
    EXPECT_NE(bus.FindModel<level::GalleryModel>(), nullptr);
    EXPECT_NE(bus.FindSystem<app::ScreenSystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<transfer::NetworkSystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<transfer::CacheSystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<analytics::EventTrackSystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<app::OptimizeSystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<catalogue::MainSystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<catalogue::LibrarySystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<level::GallerySystem>(), nullptr);
    EXPECT_NE(bus.FindSystem<level::GamingSystem>(), nullptr);

    // Let the launch finish, so that no coroutine is left waiting when the game goes.
    game.ClassifyMainCanvas();
    ASSERT_TRUE(app.driver.RunUntil([&] { return game.Bus().FrameworkReady().IsCompleted(); }));
    EXPECT_TRUE(bus.FrameworkReady().IsCompleted());
}

TEST(GameTest, TheCanvasTunesTheNetworkByMemoryAndAHintIsReported) {
    test::TestApp app;
    test::CatalogueServer server;
    app.build.ServerHost = server.Host();
    app.native.device.memoryMegabytes = 2048;
    app.native.display.width = 1536;
    app.native.display.height = 2048;
    Game game(app.Services());
    game.ClassifyMainCanvas();
    ASSERT_TRUE(app.driver.RunUntil([&] { return game.Bus().FrameworkReady().IsCompleted(); }));
    auto& bus = game.Bus();
    EXPECT_TRUE(bus.FrameworkReady().IsCompleted());
    EXPECT_EQ(bus.GetSystem<transfer::NetworkSystem>().MaxParallelNet, 3);
    EXPECT_EQ(bus.GetModel<app::AppModel>().LevelsPerRow, 3);
    EXPECT_EQ(bus.GetModel<app::AppModel>().CanvasBaseWidth, 1125);

    bus.GetModel<app::PlayerModel>().UseItemTipsConfirm();
    const auto& events = bus.GetSystem<analytics::EventTrackSystem>().RecentEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Name, "use_proper");
}

}  // namespace
}  // namespace hp::main
