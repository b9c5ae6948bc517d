#include "app/ScheduleController.h"

#include <algorithm>

#include "app/AppModel.h"
#include "app/MainBus.h"
#include "app/NativeUtil.h"
#include "app/ScheduleModel.h"

namespace hp::app {

async::Task<void> ScheduleController::Start() {
    co_await _bus.FrameworkReady();
    _model = &_bus.GetModel<ScheduleModel>();
    _appModel = &_bus.GetModel<AppModel>();
    _running = true;
}

void ScheduleController::Update(float frameSeconds) {
    if (!_running) return;
    // The frame loop's idle waits are seconds that passed too.
    _timer += frameSeconds + _bus.Services().clock->IdleDelta();
    if (_timer < 1.0f) return;
    // What a frame carries past the second counts towards the next tick: dropped, it would stretch the ten
    // ticks between saves by a frame each on a slow or busy machine. A stall of several seconds still makes
    // one tick, not a burst.
    _timer = std::min(_timer - 1.0f, 1.0f);
    _model->PollAll();
}

void ScheduleController::OnApplicationFocus(bool /*focused*/) { NativeUtil::UpdateRefreshRate(_bus.Services().native); }

void ScheduleController::OnApplicationPause(bool paused) {
    if (paused) _bus.GetModel<AppModel>().CurrentFrontSecond = 0;
}

}  // namespace hp::app
