#include "app/ScheduleTask.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/AppModel.h"
#include "app/MainBus.h"
#include "app/ScheduleController.h"
#include "app/ScheduleModel.h"
#include "platform/async/Spawn.h"
#include "support/TestApp.h"

namespace hp::app {
namespace {

using namespace std::chrono_literals;

class ScheduleTest : public ::testing::Test {
protected:
    ScheduleTest() {
        appModel = &bus.InitModel(std::make_unique<AppModel>(app.build));
        model = &bus.InitModel(std::make_unique<ScheduleModel>());
    }
    // The ticks at which `task` ran, over `ticks` polls.
    std::vector<int> RunTicks(int ticks, std::vector<int>& runs) {
        for (tick = 1; tick <= ticks; ++tick) model->PollAll();
        return runs;
    }

    test::TestApp app;
    MainBus bus{app.Services()};
    AppModel* appModel;
    ScheduleModel* model;
    int tick = 0;
};

TEST_F(ScheduleTest, ALoopRunsEveryPeriodFromItsStartCounter) {
    std::vector<int> runs, offsetRuns;
    auto everyTen = ScheduleTask::Create(
        bus, 10, true, [&] { runs.push_back(tick); }, "every ten");
    auto startedAtSeven = ScheduleTask::Create(
        bus, 10, true, [&] { offsetRuns.push_back(tick); }, "started at seven", 7);
    RunTicks(30, runs);
    EXPECT_EQ(runs, (std::vector<int>{10, 20, 30}));
    EXPECT_EQ(offsetRuns, (std::vector<int>{3, 13, 23}));
}

TEST_F(ScheduleTest, AOneShotRunsOnceAndLeaves) {
    std::vector<int> runs;
    auto once = ScheduleTask::Create(
        bus, 1, false, [&] { runs.push_back(tick); }, "once");
    RunTicks(3, runs);
    EXPECT_EQ(runs, std::vector<int>{1});
    EXPECT_TRUE(model->ScheduleTasks.empty());
}

TEST_F(ScheduleTest, AnAbortedTaskLeavesAtItsNextDueTickWithoutRunning) {
    std::vector<int> runs;
    auto task = ScheduleTask::Create(
        bus, 5, true, [&] { runs.push_back(tick); }, "aborted");
    for (tick = 1; tick <= 5; ++tick) model->PollAll();
    task.Reset();
    for (tick = 6; tick <= 9; ++tick) model->PollAll();
    EXPECT_EQ(model->ScheduleTasks.size(), 1u) << "still there until its next due tick";
    for (tick = 10; tick <= 20; ++tick) model->PollAll();
    EXPECT_EQ(runs, std::vector<int>{5});
    EXPECT_TRUE(model->ScheduleTasks.empty());
}

TEST_F(ScheduleTest, ATaskWhoseHandleIsGoneNeverRunsAgain) {
    std::vector<int> runs;
    {
        auto owner = ScheduleTask::Create(
            bus, 2, true, [&] { runs.push_back(tick); }, "owned");
        RunTicks(2, runs);
    }
    for (tick = 3; tick <= 10; ++tick) model->PollAll();
    EXPECT_EQ(runs, std::vector<int>{2});
    EXPECT_TRUE(model->ScheduleTasks.empty());
}

TEST_F(ScheduleTest, ATaskCreatedByAnActionIsPolledInTheSameWalk) {
    std::vector<int> runs;
    ScheduleTask::Handle child;
    auto parent = ScheduleTask::Create(
        bus, 1, false,
        [&] {
            child = ScheduleTask::Create(
                bus, 1, false, [&] { runs.push_back(tick); }, "child");
        },
        "parent");
    tick = 1;
    model->PollAll();
    EXPECT_EQ(runs, std::vector<int>{1});
}

class ScheduleControllerTest : public ScheduleTest {
protected:
    // Steps frames of `frame` length until `ticks` ticks happened; answers the frames it took.
    int FramesForTicks(ScheduleController& controller, int ticks, std::chrono::nanoseconds frame) {
        int counted = 0, frames = 0;
        auto task = ScheduleTask::Create(
            bus, 1, true, [&] { ++counted; }, "counter");
        while (counted < ticks) {
            app.driver.StepFrames(1, frame);
            controller.Update(app.driver.clock.FrameDelta());
            ++frames;
        }
        return frames;
    }
};

TEST_F(ScheduleControllerTest, TicksOnlyAfterTheLaunchAndAboutOncePerSecond) {
    ScheduleController controller(bus);
    async::Spawn(controller.Start());
    int counted = 0;
    auto beforeLaunch = ScheduleTask::Create(
        bus, 1, true, [&] { ++counted; }, "before launch");
    for (int i = 0; i < 100; ++i) controller.Update(0.1f);
    EXPECT_EQ(counted, 0) << "tasks wait, counting nothing, until the launch succeeded";

    bus.FrameworkReadyCompletion().Complete(true);
    EXPECT_TRUE(controller.IsRunning());
    app.driver.StepFrames(1);  // the first frame measures no delta
    struct Case {
        const char* name;
        std::chrono::nanoseconds frame;
    };
    // Thirty ticks are thirty seconds, whether the frames are short, long or do not divide a second (the first
    // tick of a task comes at the controller's next, up to a second after the task is made).
    for (const Case& c : {Case{"a 29.94 Hz display", std::chrono::nanoseconds(33'400'000)},
                          Case{"a busy machine's 300 ms frames", 300ms}, Case{"120 Hz", std::chrono::nanoseconds(8'333'333)}}) {
        const int frames = FramesForTicks(controller, 30, c.frame);
        const double seconds = frames * std::chrono::duration<double>(c.frame).count();
        EXPECT_GE(seconds, 29) << c.name;
        EXPECT_LT(seconds, 30 + std::chrono::duration<double>(c.frame).count() * 2) << c.name;
    }
}

TEST_F(ScheduleControllerTest, AStallMakesOneTickNotABurst) {
    ScheduleController controller(bus);
    async::Spawn(controller.Start());
    bus.FrameworkReadyCompletion().Complete(true);
    app.driver.StepFrames(1);
    int counted = 0;
    auto task = ScheduleTask::Create(
        bus, 1, true, [&] { ++counted; }, "counter");
    app.driver.StepFrames(1, 5s);
    controller.Update(app.driver.clock.FrameDelta());
    EXPECT_EQ(counted, 1);
    app.driver.StepFrames(1, 16ms);
    controller.Update(app.driver.clock.FrameDelta());
    EXPECT_EQ(counted, 2) << "the stall leaves at most one second owed";
    app.driver.StepFrames(1, 16ms);
    controller.Update(app.driver.clock.FrameDelta());
    EXPECT_EQ(counted, 2);
}

TEST_F(ScheduleControllerTest, TheFrameLoopsIdleWaitsCountAsSecondsThatPassed) {
    ScheduleController controller(bus);
    async::Spawn(controller.Start());
    bus.FrameworkReadyCompletion().Complete(true);
    app.driver.StepFrames(1);
    int counted = 0;
    auto task = ScheduleTask::Create(
        bus, 1, true, [&] { ++counted; }, "counter");
    // A screen at rest: a frame, then a wait of 200 ms with nothing to show, again and again.
    for (int frame = 0; frame < 12; ++frame) {
        app.driver.clock.Advance(200ms);
        app.driver.clock.EndIdleWait(16ms);
        app.driver.StepFrames(1, 0ms);
        controller.Update(app.driver.clock.FrameDelta());
    }
    EXPECT_EQ(counted, 2) << "2.4 s went by: the painting time and the saves go on while the screen rests";
}

TEST_F(ScheduleControllerTest, APauseRestartsTheForegroundSeconds) {
    ScheduleController controller(bus);
    appModel->CurrentFrontSecond = 42;
    controller.OnApplicationPause(false);
    EXPECT_EQ(appModel->CurrentFrontSecond, 42);
    controller.OnApplicationPause(true);
    EXPECT_EQ(appModel->CurrentFrontSecond, 0);
}

TEST_F(ScheduleControllerTest, FocusChangesReadTheRefreshRateAgain) {
    ScheduleController controller(bus);
    app.native.display.refreshRate = {90, 1};
    controller.OnApplicationFocus(true);
    EXPECT_EQ(app.native.display.targetFrameRate, 90);
    EXPECT_EQ(app.native.display.vsync, false);
}

}  // namespace
}  // namespace hp::app
