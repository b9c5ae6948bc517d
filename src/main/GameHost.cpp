#include "main/GameHost.h"

#include "main/ScheduleControllerObject.h"
#include "platform/app/SceneManager.h"
#include "platform/log/Log.h"

namespace hp::main {

void GameHost::OnCreate() {
    _game = std::make_unique<Game>(_services);
    // The main canvas exists from the main scene's first moment, and the launch waits for its report.
    _game->ClassifyMainCanvas();
    Scenes().Add<ScheduleControllerObject>(_game->Schedule());
}

void GameHost::Update(float /*frameSeconds*/) {
    if (_announced || !_game->Bus().FrameworkReady().IsCompleted()) return;
    _announced = true;
    log::Info("launch ready after {} frames", _services.loop->FrameCount());
}

}  // namespace hp::main
