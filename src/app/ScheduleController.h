// ScheduleController: the scene object that ticks the scheduled tasks once a second of foreground time (on
// average, whatever the frames' lengths) once the launch has succeeded, and reacts to focus and pause: focus changes re-read the refresh
// rate, a pause restarts the foreground-second count. The frame loop calls Update every frame with the
// frame's duration. Main thread only.
#pragma once

#include "platform/async/Task.h"

namespace hp::app {

class AppModel;
class MainBus;
class ScheduleModel;

class ScheduleController {
public:
    explicit ScheduleController(MainBus& bus) : _bus(bus) {}

    // Waits for the launch, then starts ticking.
    async::Task<void> Start();
    void Update(float frameSeconds);
    void OnApplicationFocus(bool focused);
    void OnApplicationPause(bool paused);

    bool IsRunning() const { return _running; }

private:
    MainBus& _bus;
    ScheduleModel* _model = nullptr;
    AppModel* _appModel = nullptr;
    bool _running = false;
    float _timer = 0;
};

}  // namespace hp::app
