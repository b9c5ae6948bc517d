#include "platform/app/FramePacer.h"

#include <gtest/gtest.h>

namespace hp::application {
namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

// Runs frames whose work takes the given lengths, sleeping as told; answers each frame's start time.
std::vector<nanoseconds> Starts(FramePacer& pacer, const std::vector<nanoseconds>& work) {
    std::vector<nanoseconds> starts;
    nanoseconds now = 1s;
    for (auto length : work) {
        starts.push_back(now);
        now += length;
        now += pacer.WaitBeforeNextFrame(now);
    }
    return starts;
}

TEST(FramePacerTest, FramesStartOnePeriodApartWhateverTheirWork) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(60);
    ASSERT_EQ(nanoseconds(16'666'666), pacer.Period());
    auto starts = Starts(pacer, {5ms, 5ms, 12ms, 1ms, 16ms});
    // The first frame's start is not known to the pacer; it counts from the end of its work.
    EXPECT_EQ(5ms + nanoseconds(16'666'666), starts[1] - starts[0]);
    for (size_t i = 2; i < starts.size(); ++i) EXPECT_EQ(nanoseconds(16'666'666), starts[i] - starts[i - 1]) << i;
}

TEST(FramePacerTest, SleepOvershootDoesNotDrift) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(30);
    nanoseconds now = 0ns;
    for (int frame = 0; frame < 30; ++frame) {
        now += 4ms;
        now += pacer.WaitBeforeNextFrame(now) + 300us;  // every sleep wakes 0.3 ms late
    }
    // Thirty periods after the first frame's work, plus only the last late wake-up.
    EXPECT_EQ(4ms + 30 * nanoseconds(33'333'333) + 300us, now);
}

TEST(FramePacerTest, AnOverrunningFrameLetsTheNextStartAtOnceWithoutCatchingUp) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(50);  // 20 ms
    auto starts = Starts(pacer, {5ms, 5ms, 50ms, 5ms, 5ms});
    EXPECT_EQ(20ms, starts[2] - starts[1]);
    EXPECT_EQ(50ms, starts[3] - starts[2]);  // no wait after the long frame
    EXPECT_EQ(20ms, starts[4] - starts[3]);  // then the schedule starts over
}

TEST(FramePacerTest, VSyncOrNoTargetMeansNoWait) {
    struct Case {
        const char* name;
        bool vsync;
        int target;
    };
    const Case cases[] = {{"vsync on", true, 60}, {"no target", false, 0}, {"negative target", false, -1}};
    for (const auto& c : cases) {
        FramePacer pacer;
        pacer.SetVSync(c.vsync);
        pacer.SetTargetFrameRate(c.target);
        EXPECT_FALSE(pacer.Period().has_value()) << c.name;
        EXPECT_EQ(0ns, pacer.WaitBeforeNextFrame(1s)) << c.name;
        EXPECT_EQ(0ns, pacer.WaitBeforeNextFrame(1s + 1ms)) << c.name;
    }
}

TEST(FramePacerTest, AFrameThatDidNotSwapIsPacedEvenWithVSyncOrNoTarget) {
    struct Case {
        const char* name;
        bool vsync;
        int target;
        nanoseconds period;
    };
    const Case cases[] = {{"vsync on", true, 90, nanoseconds(11'111'111)},
                          {"no target", false, 0, nanoseconds(16'666'666)},
                          {"a target", false, 30, nanoseconds(33'333'333)}};
    for (const auto& c : cases) {
        FramePacer pacer;
        pacer.SetVSync(c.vsync);
        pacer.SetTargetFrameRate(c.target);
        // Nothing holds an undrawn frame back, so without this the loop would spin.
        EXPECT_EQ(c.period, pacer.WaitBeforeNextFrame(1s, false)) << c.name;
        EXPECT_EQ(c.period - 2ms, pacer.WaitBeforeNextFrame(1s + c.period + 2ms, false)) << c.name;
    }
}

TEST(FramePacerTest, ANewTargetStartsANewSchedule) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(60);
    EXPECT_EQ(nanoseconds(16'666'666), pacer.WaitBeforeNextFrame(1s));
    pacer.SetTargetFrameRate(120);
    EXPECT_EQ(nanoseconds(8'333'333), pacer.WaitBeforeNextFrame(1s + 20ms));
    pacer.SetVSync(true);
    pacer.SetVSync(false);
    EXPECT_EQ(nanoseconds(8'333'333), pacer.WaitBeforeNextFrame(2s));
}

}  // namespace
}  // namespace hp::application
