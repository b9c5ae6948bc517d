// LaunchSequence: brings the game from the first frame of the main scene to a usable home page. It waits
// for every component's asynchronous set-up, runs the first-run and daily checks with their analytics,
// then either completes MainBus::FrameworkReady (hiding the splash and starting the play-time timers) or
// shows the splash's retry button. Lives in the composition root because it names concrete systems of
// every folder. Owned by the Game; main thread only.
#pragma once

#include <functional>
#include <memory>
#include <random>

#include "app/MainBus.h"
#include "app/ScheduleTask.h"
#include "platform/async/Task.h"

namespace hp::main {

// What the launch needs of the splash screen.
class LaunchSplash {
public:
    virtual ~LaunchSplash() = default;
    virtual void HideSplash() = 0;
    virtual void ShowFailed(std::function<void()> retryAction) = 0;
};

class LaunchSequence {
public:
    enum class State { Starting, Checking, Ready, Failed, Retrying };

    // `drawIntroCap` answers a whole number from 9000 to 11999 ms; tests pass a fixed one.
    explicit LaunchSequence(app::MainBus& bus, std::function<int()> drawIntroCap = {});

    // The splash while it exists; null once it is gone.
    void SetSplash(LaunchSplash* splash) { _splash = splash; }

    async::Task<void> AsyncInit();
    async::Task<void> OnLaunchStart();
    void CheckLaunchResult();
    void OnLaunchSuccess();
    void OnLaunchFailed();
    async::Task<void> RetryLoad();
    void StartTimer();
    void CheckFirstLoadApp();
    void CheckDailyLoadApp();
    void RequestPermissions();

    State CurrentState() const { return _state; }

private:
    app::MainBus& _bus;
    std::function<int()> _drawIntroCap;
    LaunchSplash* _splash = nullptr;
    State _state = State::Starting;
    std::vector<app::ScheduleTask::Handle> _timers;
};

}  // namespace hp::main
