/*
 * Shows texture memory from two models that a coroutine, started in the constructor, fetches when
 * the framework is ready. Until both pointers are set Update returns at once, and its timer does
 * not run.
 */
#include "screens/debug/DebugRamController.h"

#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "screens/debug/DebugTexts.h"

namespace hp::screens {

DebugRamController::DebugRamController(ui::Node& node, app::MainBus& bus, ui::Text& readout)
    : Component(node), text(readout) {
    async::Spawn(TakeModelsWhenReady(bus), "DebugRamController");
}

async::Task<void> DebugRamController::TakeModelsWhenReady(app::MainBus& bus) {
    // Tied to the component's lifetime before the wait, so that the pointers are not written into
    // a component destroyed meanwhile.
    co_await async::OwnedBy(Lifetime());
    co_await bus.FrameworkReady();
    _gamingModel = &bus.GetModel<level::GamingModel>();
    _cacheSystem = &bus.GetSystem<transfer::CacheSystem>();
}

void DebugRamController::Update(float frameSeconds) {
    if (!_gamingModel || !_cacheSystem) return;
    _timer += frameSeconds;
    // Frames of 0.4 s renew the text on the third, at 1.2 s; the excess is dropped.
    if (_timer <= 1) return;
    if (auto* view = text.Get())
        view->SetText(debug::RamReadoutText(_cacheSystem->DebugGetUsageRam(), _cacheSystem->DebugGetThumbCount(),
                                            _gamingModel->DebugGetUsageRam()));
    _timer = 0;
}

}  // namespace hp::screens
