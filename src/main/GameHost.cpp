#include "main/GameHost.h"

#include <string>

#include "main/ScheduleControllerObject.h"
#include "painting/HighlightPatterns.h"
#include "platform/app/SceneManager.h"
#include "platform/async/Spawn.h"
#include "platform/log/Log.h"
#include "platform/ui/UiResources.h"

namespace hp::main {

void GameHost::OnCreate() {
    _assetStation = std::make_unique<app::AssetStation>();
    _game = std::make_unique<Game>(_services);
    // The start scene's splash, when there is one, covers the screens and hears how the launch goes.
    screens::SplashController* splash = screens::SplashController::Instance();
    if (splash) _game->Launch().SetSplash(&_splashLink);
    Scenes().Add<ScheduleControllerObject>(_game->Schedule());
    _highlights =
        std::make_unique<painting::HighlightConfigController>(_game->Bus(), painting::MakeHighlightPatterns());
    async::Spawn(_highlights->Start(), "HighlightConfigController");
    auto resources = ui::UiResources::Create();
    if (!resources) {
        // Without fonts there is nothing to show, but the launch still needs the screen's classification.
        log::Error("no user interface: {}", resources.ErrorText());
        _game->ClassifyMainCanvas();
        if (_automation) _automation->Fail(_application, "no user interface: " + resources.ErrorText());
        return;
    }
    _screens = &Scenes().Add<screens::ShellHost>(_application, _game->Bus(), std::move(resources).Value());
    if (splash) splash->Attach(_screens->Ui(), _screens->MainCanvas().Scaler());
    if (_automation) _automation->Start(_application, *_screens, _game->Bus());
}

void GameHost::Update(float /*frameSeconds*/) {
    if (_announced || !_game->Bus().FrameworkReady().IsCompleted()) return;
    _announced = true;
    log::Info("launch ready after {} frames", _services.loop->FrameCount());
}

}  // namespace hp::main
