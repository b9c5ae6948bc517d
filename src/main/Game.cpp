#include "main/Game.h"

#include "analytics/EventTrackSystem.h"
#include "catalogue/DeepLinkLevel.h"
#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/KeyModel.h"
#include "app/NativeUtil.h"
#include "app/OptimizeSystem.h"
#include "app/PlayerModel.h"
#include "app/ScheduleModel.h"
#include "app/ScreenClassification.h"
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
#include "platform/async/Spawn.h"
#include "platform/store/SettingsStore.h"

namespace hp::main {

namespace {
std::unique_ptr<app::MainBus> MakeBus(app::AppServices services) {
    auto bus = std::make_unique<app::MainBus>(std::move(services));
    bus->TotalLaunchStopwatch.Start();
    const auto& build = *bus->Services().build;

    bus->InitModel(std::make_unique<app::AppModel>(build));
    bus->InitModel(std::make_unique<transfer::ApiModel>(build));
    bus->InitModel(std::make_unique<app::ConfigModel>(build));
    bus->InitModel(std::make_unique<app::ScheduleModel>());
    bus->InitModel(std::make_unique<level::GamingModel>());
    auto& player = bus->InitModel(std::make_unique<app::PlayerModel>());
    bus->InitModel(std::make_unique<app::KeyModel>(build));
    bus->InitModel(std::make_unique<catalogue::LibraryModel>());
    bus->InitModel(std::make_unique<catalogue::DailyModel>());
    bus->InitModel(std::make_unique<level::GalleryModel>());

    bus->InitSystem(std::make_unique<app::ScreenSystem>());
    bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
    bus->InitSystem(std::make_unique<transfer::CacheSystem>());
    auto& eventTrack = bus->InitSystem(std::make_unique<analytics::EventTrackSystem>());
    eventTrack.DeepLinkLevelOpener = [bus = bus.get()](std::string uuid) {
        return catalogue::DeepLinkGoLevel(*bus, std::move(uuid));
    };
    bus->InitSystem(std::make_unique<app::OptimizeSystem>());
    bus->InitSystem(std::make_unique<catalogue::MainSystem>());
    bus->InitSystem(std::make_unique<catalogue::LibrarySystem>());
    bus->InitSystem(std::make_unique<level::GallerySystem>());
    bus->InitSystem(std::make_unique<level::GamingSystem>());

    player.HintUsedReporter = [] { analytics::EventTracker::UseItems("1hint"); };
    return bus;
}
}  // namespace

Game::Game(app::AppServices services, std::function<int()> drawIntroCap)
    : _bus(MakeBus(std::move(services))),
      _launch(std::make_unique<LaunchSequence>(*_bus, std::move(drawIntroCap))),
      _schedule(*_bus) {
    // The JSON and MessagePack libraries need no process-wide set-up: their formats are fixed at compile time.
    app::NativeUtil::UpdateRefreshRate(_bus->Services().native);
    async::Spawn(_launch->AsyncInit(), "launch");
    _bus->RunFrameworkInitHooks();
    async::Spawn(_schedule.Start(), "ScheduleController");
}

void Game::FinishWrites() {
    _bus->GetSystem<level::GallerySystem>().WaitForWrites();
    _bus->GetSystem<analytics::EventTrackSystem>().FinishWrites();
    if (auto* settings = _bus->Services().settings) settings->Flush();
}

void Game::ClassifyMainCanvas() {
    auto& display = *_bus->Services().native.display;
    auto screen = app::ClassifyScreen(display.ScreenWidth(), display.ScreenHeight());
    _bus->GetModel<app::AppModel>().UpdateCanvasData(screen.ReferenceWidth, screen.ReferenceHeight, screen.TilesPerRow,
                                                     screen.PaintingScale, screen.SideMargin);
}

}  // namespace hp::main
