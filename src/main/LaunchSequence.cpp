#include "main/LaunchSequence.h"

#include <algorithm>
#include <cmath>

#include "analytics/EventTrackSystem.h"
#include "analytics/EventTracker.h"
#include "app/AppModel.h"
#include "app/NativeUtil.h"
#include "catalogue/MainSystem.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/async/WhenAll.h"
#include "platform/log/Log.h"

namespace hp::main {

namespace {

using analytics::EventTracker;

int NearestEven(double milliseconds) { return static_cast<int>(std::nearbyint(static_cast<float>(milliseconds))); }

// A component whose set-up fails counts as set up: the launch must neither hang nor end the program.
async::Task<void> Guarded(async::Task<void> init, size_t position) {
    try {
        co_await std::move(init);
    } catch (const std::exception& error) {
        log::Error("set-up of component {} failed: {}", position + 1, error.what());
    }
}

std::function<int()> RandomIntroCap() {
    return [engine = std::mt19937(std::random_device{}())]() mutable {
        return std::uniform_int_distribution<int>(9000, 11999)(engine);
    };
}

}  // namespace

LaunchSequence::LaunchSequence(app::MainBus& bus, std::function<int()> drawIntroCap)
    : _bus(bus), _drawIntroCap(drawIntroCap ? std::move(drawIntroCap) : RandomIntroCap()) {}

async::Task<void> LaunchSequence::AsyncInit() {
    std::vector<async::Task<void>> inits;
    auto& pending = _bus.AsyncInitTasks();
    for (size_t i = 0; i < pending.size(); ++i) inits.push_back(Guarded(std::move(pending[i]), i));
    pending.clear();
    co_await async::WhenAll(std::move(inits));
    _bus.TotalLaunchStopwatch.Stop();
    _state = State::Checking;
    co_await OnLaunchStart();
    CheckLaunchResult();
}

async::Task<void> LaunchSequence::OnLaunchStart() {
    CheckFirstLoadApp();
    CheckDailyLoadApp();
    co_await async::NextFrame();
    EventTracker::AppSplashShow();
    if (_bus.GetSystem<analytics::EventTrackSystem>().ServicesStarted()) EventTracker::SdkInitSuccess();
    co_await async::NextFrame();
}

void LaunchSequence::CheckLaunchResult() {
    if (_bus.GetSystem<catalogue::MainSystem>().LaunchDataReady) {
        OnLaunchSuccess();
    } else {
        OnLaunchFailed();
    }
}

void LaunchSequence::OnLaunchSuccess() {
    _state = State::Ready;
    _bus.FrameworkReadyCompletion().Complete(true);
    if (_splash) _splash->HideSplash();
    EventTracker::ShowMainPage();
    EventTracker::NetworkLaunchApp(app::NativeUtil::GetNetworkType(_bus.Services().native));
    StartTimer();
}

void LaunchSequence::OnLaunchFailed() {
    _state = State::Failed;
    // A second tap while the retry runs does nothing: two preparations at once would race for the catalogue.
    if (_splash) {
        _splash->ShowFailed([this] {
            if (_state == State::Failed) async::Spawn(RetryLoad(), "RetryLoad");
        });
    }
}

async::Task<void> LaunchSequence::RetryLoad() {
    _state = State::Retrying;
    // A preparation that fails with an error is a failed launch like any other, so the splash offers the
    // retry again instead of the launch staying in Retrying.
    auto& mainSystem = _bus.GetSystem<catalogue::MainSystem>();
    co_await Guarded(mainSystem.AsyncInit(), _bus.RegistrationPosition(mainSystem));
    CheckLaunchResult();
}

void LaunchSequence::StartTimer() {
    // A retry that succeeds after an earlier success must not start a second pair.
    if (!_timers.empty()) return;
    auto& appModel = _bus.GetModel<app::AppModel>();
    _timers.push_back(app::ScheduleTask::Create(
        _bus, 60, true,
        [&appModel] {
            auto minutes = appModel.CurrentPlayMinutes.Add(1);
            if (appModel.CurrentDay() == 1) EventTracker::OnlineTimeFirst24Hours(minutes);
        },
        "ScheduleTask", 0));
    _timers.push_back(app::ScheduleTask::Create(
        _bus, 1, true, [&appModel] { appModel.CurrentFrontSecond += 1; }, "ScheduleTask", 0));
}

void LaunchSequence::CheckFirstLoadApp() {
    double total = _bus.TotalLaunchStopwatch.ElapsedMilliseconds();
    int introTime = NearestEven(std::min(total, static_cast<double>(_drawIntroCap())));
    int requestTime = NearestEven(_bus.RequestStopwatch.ElapsedMilliseconds());
    auto& appModel = _bus.GetModel<app::AppModel>();
    if (appModel.IsFirstRun()) {
        appModel.FirstRunTime();
        EventTracker::LaunchAppFirst(0, introTime, requestTime, introTime);
        RequestPermissions();
    } else {
        EventTracker::LaunchApp(0, introTime, introTime);
    }
}

void LaunchSequence::CheckDailyLoadApp() {
    auto& appModel = _bus.GetModel<app::AppModel>();
    if (appModel.IsFirstRunToday()) EventTracker::LaunchAppDaily(appModel.CurrentNaturalDay());
    appModel.SetLastRunTime(_bus.Services().clock->LocalNow());
}

void LaunchSequence::RequestPermissions() {
    _bus.Services().native.device->RequestPermission("android.permission.POST_NOTIFICATIONS");
}

}  // namespace hp::main
