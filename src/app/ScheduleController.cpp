#include "app/ScheduleController.h"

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
    // The excess over one second is dropped, so ticks run slightly long and count only frames that ran.
    if (_timer < 1.0f) {
        // The frame loop's idle waits are seconds that passed too.
        _timer += frameSeconds + _bus.Services().clock->IdleDelta();
    } else {
        _timer = 0;
        _model->PollAll();
    }
}

void ScheduleController::OnApplicationFocus(bool /*focused*/) { NativeUtil::UpdateRefreshRate(_bus.Services().native); }

void ScheduleController::OnApplicationPause(bool paused) {
    if (paused) _bus.GetModel<AppModel>().CurrentFrontSecond = 0;
}

}  // namespace hp::app
