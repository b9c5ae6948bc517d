#include "main/LaunchSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/ScheduleModel.h"
#include "app/ScheduleTask.h"
#include "catalogue/MainSystem.h"
#include "main/Game.h"
#include "platform/async/Spawn.h"
#include "support/CatalogueServer.h"
#include "support/TestApp.h"

namespace hp::main {
namespace {

using namespace std::chrono_literals;
using async::MakeLocalTime;

class FakeSplash : public LaunchSplash {
public:
    void HideSplash() override { ++hidden; }
    void ShowFailed(std::function<void()> retryAction) override {
        ++failures;
        retry = std::move(retryAction);
    }
    int hidden = 0;
    int failures = 0;
    std::function<void()> retry;
};

class LaunchTest : public ::testing::Test {
protected:
    // Starts a run of the game at `when`, as a new process would, with the launch taking `setUp`.
    Game& StartRun(
        async::LocalTime when, std::chrono::milliseconds setUp = 500ms,
        std::function<int()> cap = [] { return 10500; }) {
        EndRun();
        app.build.ServerHost = server.Host();
        app.ReopenSettings();
        app.driver.clock.SetLocalNow(when);
        game = std::make_unique<Game>(app.Services(), std::move(cap));
        game->Launch().SetSplash(&splash);
        app.driver.clock.Advance(setUp);
        return *game;
    }
    // A run ends once the catalogue's refresh from the server has, so that nothing of it resumes later.
    void EndRun() {
        if (!game) return;
        auto& main = game->Bus().GetSystem<catalogue::MainSystem>();
        EXPECT_TRUE(app.driver.SettleUntil([&] { return !main.IsRefreshing(); }));
        game.reset();
    }
    void TearDown() override { EndRun(); }
    // The main canvas appears, then frames run until the launch has an outcome. The frames take no time,
    // so the launch time stays the set-up time the test chose.
    void FinishLaunch() {
        game->ClassifyMainCanvas();
        auto settled = [&] {
            auto state = game->Launch().CurrentState();
            return state == LaunchSequence::State::Ready || state == LaunchSequence::State::Failed;
        };
        ASSERT_TRUE(app.driver.SettleUntil(settled)) << "the launch did not finish";
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& event : game->Bus().GetSystem<analytics::EventTrackSystem>().RecentEvents())
            names.push_back(event.Name);
        return names;
    }
    const analytics::TrackedEvent* Find(const std::string& name) const {
        for (const auto& event : game->Bus().GetSystem<analytics::EventTrackSystem>().RecentEvents())
            if (event.Name == name) return &event;
        return nullptr;
    }
    std::int32_t IntValue(const std::string& event, const std::string& key) const {
        const auto* found = Find(event);
        EXPECT_TRUE(found && found->Values) << event << " was not sent with values";
        if (!found || !found->Values) return -1;
        for (const auto& [name, value] : *found->Values)
            if (name == key) return std::get<std::int32_t>(value);
        ADD_FAILURE() << event << " has no " << key;
        return -1;
    }
    int TimerCount() {
        auto& tasks = game->Bus().GetModel<app::ScheduleModel>().ScheduleTasks;
        return static_cast<int>(
            std::count_if(tasks.begin(), tasks.end(), [](const auto& t) { return t->Name() == "ScheduleTask"; }));
    }

    test::CatalogueServer server;
    test::TestApp app;
    FakeSplash splash;
    std::unique_ptr<Game> game;
};

TEST_F(LaunchTest, TheFirstRunReportsItsLaunchAndAsksForNotificationsOnce) {
    StartRun(MakeLocalTime(2026, 3, 1, 9, 0));
    FinishLaunch();
    EXPECT_EQ(EventNames(), (std::vector<std::string>{"first_load_app", "app_start_loading", "app_sdk_comp",
                                                      "display_homepage", "network_status_app"}));
    EXPECT_EQ(IntValue("first_load_app", "welcome_screen_duration"), 500);
    EXPECT_EQ(IntValue("first_load_app", "overall_duration"), 500);
    EXPECT_EQ(IntValue("first_load_app", "readiness_timeframe"), 0);
    EXPECT_EQ(app.native.device.permissions, std::vector<std::string>{"android.permission.POST_NOTIFICATIONS"});
    EXPECT_TRUE(game->Bus().FrameworkReady().IsCompleted());
    EXPECT_EQ(splash.hidden, 1);

    StartRun(MakeLocalTime(2026, 3, 1, 10, 0));
    FinishLaunch();
    EXPECT_NE(Find("open_load_app"), nullptr);
    EXPECT_EQ(Find("first_load_app"), nullptr);
    EXPECT_EQ(app.native.device.permissions.size(), 1u) << "only the very first run asks";
}

struct LaunchTimeCase {
    std::chrono::milliseconds setUp;
    int cap;
    int expectedIntro;
};

class LaunchTimes : public LaunchTest, public ::testing::WithParamInterface<LaunchTimeCase> {};

TEST_P(LaunchTimes, IntroTimeIsTheLaunchTimeCappedByTheDraw) {
    auto c = GetParam();
    StartRun(MakeLocalTime(2026, 3, 1, 9, 0), c.setUp, [cap = c.cap] { return cap; });
    FinishLaunch();
    EXPECT_EQ(IntValue("first_load_app", "welcome_screen_duration"), c.expectedIntro);
}

INSTANTIATE_TEST_SUITE_P(Cases, LaunchTimes,
                         ::testing::Values(LaunchTimeCase{20s, 9000, 9000}, LaunchTimeCase{20s, 11999, 11999},
                                           LaunchTimeCase{3s, 10500, 3000}, LaunchTimeCase{12s, 11999, 11999}),
                         [](const auto& info) {
                             return std::to_string(info.param.setUp.count()) + "msCappedAt" +
                                    std::to_string(info.param.cap);
                         });

TEST_F(LaunchTest, ALongLaunchWithTheRealDrawStaysInItsRange) {
    for (int run = 0; run < 20; ++run) {
        StartRun(MakeLocalTime(2026, 3, 1, 9, run), 20s, {});
        FinishLaunch();
        auto intro = IntValue(run == 0 ? "first_load_app" : "open_load_app", "welcome_screen_duration");
        EXPECT_GE(intro, 9000);
        EXPECT_LE(intro, 11999);
    }
}

TEST_F(LaunchTest, TheDailyLaunchIsReportedOnTheFirstLaunchOfACalendarDayOnly) {
    StartRun(MakeLocalTime(2026, 3, 1, 23, 30));
    FinishLaunch();
    EXPECT_EQ(Find("ret_2d"), nullptr);

    StartRun(MakeLocalTime(2026, 3, 2, 0, 10));
    FinishLaunch();
    EXPECT_NE(Find("ret_2d"), nullptr) << "natural day 2, although less than 24 hours passed";

    StartRun(MakeLocalTime(2026, 3, 2, 8, 0));
    FinishLaunch();
    EXPECT_EQ(Find("ret_2d"), nullptr) << "a second launch on the same day";
}

TEST_F(LaunchTest, AFailedLaunchRetriedSuccessfullyCompletesOnceAndStartsTheTimersOnce) {
    server.Force(test::ErrorReply(503, "Service Unavailable", "down"));  // the launch data cannot be had
    auto& run = StartRun(MakeLocalTime(2026, 3, 1, 9, 0));
    FinishLaunch();
    EXPECT_EQ(splash.failures, 1);
    EXPECT_FALSE(run.Bus().FrameworkReady().IsCompleted());
    EXPECT_EQ(TimerCount(), 0);
    EXPECT_EQ(run.Launch().CurrentState(), LaunchSequence::State::Failed);

    int woken = 0;
    auto waiter = [&]() -> async::Task<void> {
        co_await run.Bus().FrameworkReady();
        ++woken;
    };
    async::Spawn(waiter());
    ASSERT_TRUE(splash.retry);
    server.Force(std::nullopt);
    splash.retry();  // the player taps retry, and the server answers now
    ASSERT_TRUE(app.driver.SettleUntil([&] { return run.Launch().CurrentState() == LaunchSequence::State::Ready; }));
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(splash.hidden, 1);
    EXPECT_EQ(TimerCount(), 2);
    auto names = EventNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), "display_homepage"), 1);

    run.Launch().OnLaunchSuccess();  // a later success changes nothing
    EXPECT_EQ(TimerCount(), 2);
    EXPECT_EQ(woken, 1);
}

TEST_F(LaunchTest, TheTimersCountForegroundSecondsAndPlayMinutes) {
    auto& run = StartRun(MakeLocalTime(2026, 3, 1, 9, 0));
    FinishLaunch();
    auto& model = run.Bus().GetModel<app::AppModel>();
    auto& schedule = run.Bus().GetModel<app::ScheduleModel>();
    for (int tick = 0; tick < 60 * 20; ++tick) schedule.PollAll();
    EXPECT_EQ(model.CurrentFrontSecond, 1200);
    EXPECT_EQ(model.CurrentPlayMinutes.Get(), 20);
    EXPECT_NE(Find("day1_time_20m"), nullptr);
    EXPECT_NE(Find("dur_20min_24h_act"), nullptr);
}

}  // namespace
}  // namespace hp::main
