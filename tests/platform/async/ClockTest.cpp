#include "platform/async/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/async/FakeClock.h"
#include "platform/async/Stopwatch.h"
#include "support/LoopDriver.h"

namespace hp::async {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, FrameDeltaIsTheTimeBetweenFrameStarts) {
    test::LoopDriver driver;
    EXPECT_EQ(driver.clock.FrameDelta(), 0.0f);
    driver.StepFrames(1);
    EXPECT_EQ(driver.clock.FrameDelta(), 0.0f) << "there is no previous frame to measure from";
    driver.StepFrames(1, 16ms);
    EXPECT_FLOAT_EQ(driver.clock.FrameDelta(), 0.016f);
    driver.StepFrames(1, 250ms);
    EXPECT_FLOAT_EQ(driver.clock.FrameDelta(), 0.25f);
}

TEST(ClockTest, AnIdleWaitIsLeftOutOfTheNextFrameAndToldApart) {
    test::LoopDriver driver;
    driver.StepFrames(2, 16ms);
    driver.clock.Advance(500ms);
    driver.clock.EndIdleWait(16ms);
    driver.StepFrames(1, 0ms);
    // What starts moving on waking starts with one frame's step, and the wait still counts as time passed.
    EXPECT_FLOAT_EQ(driver.clock.FrameDelta(), 0.016f);
    EXPECT_FLOAT_EQ(driver.clock.IdleDelta(), 0.484f);
    driver.StepFrames(1, 20ms);
    EXPECT_FLOAT_EQ(driver.clock.FrameDelta(), 0.02f);
    EXPECT_EQ(driver.clock.IdleDelta(), 0.0f) << "the wait counts once";
    driver.clock.Advance(5ms);
    driver.clock.EndIdleWait(16ms);
    driver.StepFrames(1, 0ms);
    EXPECT_FLOAT_EQ(driver.clock.FrameDelta(), 0.005f) << "a wait shorter than a frame is an ordinary frame";
    EXPECT_EQ(driver.clock.IdleDelta(), 0.0f);
}

TEST(ClockTest, FakeClockMovesWallAndMonotonicTimeTogether) {
    FakeClock clock(MakeLocalTime(2026, 12, 31, 23, 59, 59));
    clock.Advance(1500ms);
    EXPECT_EQ(clock.LocalNow(), MakeLocalTime(2027, 1, 1, 0, 0, 0) + 500ms);
    EXPECT_EQ(clock.MonotonicNow(), Monotonic(1500ms));
    clock.SetLocalNow(MakeLocalTime(2026, 3, 1));
    EXPECT_EQ(clock.LocalNow(), MakeLocalTime(2026, 3, 1));
    EXPECT_EQ(clock.MonotonicNow(), Monotonic(1500ms)) << "setting the date does not move monotonic time";
}

class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (_old) {
            setenv("TZ", _old->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST(ClockTest, LocalFromUtcAppliesTheMachinesTimeZone) {
    using namespace std::chrono;
    auto utc = sys_days{2026y / March / 1} + 23h + 30min + 250ms;
    {
        TimeZone zone("UTC0");
        EXPECT_EQ(LocalFromUtc(utc), MakeLocalTime(2026, 3, 1, 23, 30) + 250ms);
    }
    {
        TimeZone zone("JST-9");
        EXPECT_EQ(LocalFromUtc(utc), MakeLocalTime(2026, 3, 2, 8, 30) + 250ms);
    }
}

TEST(StopwatchTest, CountsOnlyWhileRunningAndResets) {
    FakeClock clock;
    Stopwatch watch(clock);
    clock.Advance(5s);
    watch.Start();
    clock.Advance(2s);
    EXPECT_TRUE(watch.IsRunning());
    EXPECT_DOUBLE_EQ(watch.ElapsedMilliseconds(), 2000.0);
    watch.Stop();
    clock.Advance(10s);
    watch.Start();
    watch.Start();
    clock.Advance(1s);
    EXPECT_DOUBLE_EQ(watch.ElapsedMilliseconds(), 3000.0) << "a restart goes on from the time counted";
    watch.Reset();
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.Elapsed(), Monotonic{});
}

}  // namespace
}  // namespace hp::async
