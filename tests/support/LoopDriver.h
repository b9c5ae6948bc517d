// Drives a MainLoop on a FakeClock the way the game's frame loop would, for tests: StepFrames advances
// the clock by one frame length and runs a frame, RunUntil keeps stepping (waiting briefly for worker
// results instead of spinning) until a condition holds or a real-time limit passes.
#pragma once

#include <chrono>
#include <functional>

#include "platform/async/FakeClock.h"
#include "platform/async/MainLoop.h"

namespace hp::test {

class LoopDriver {
public:
    explicit LoopDriver(int workers = 2, async::LocalTime start = async::MakeLocalTime(2026, 3, 1, 8, 15, 0))
        : clock(start), loop(clock, workers) {}

    void StepFrames(int count, std::chrono::nanoseconds frame = std::chrono::milliseconds(16)) {
        for (int i = 0; i < count; ++i) {
            clock.Advance(frame);
            loop.RunFrame();
        }
    }

    // Answers whether `done` became true within `limit` of real time.
    bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            loop.WaitForPost(std::chrono::milliseconds(1));
            StepFrames(1);
        }
        return true;
    }

    // Like RunUntil, but the frames take no time: for waiting on workers when the test's dates and
    // stopwatches must not move with the machine's speed.
    bool SettleUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            loop.WaitForPost(std::chrono::milliseconds(1));
            loop.RunFrame();
        }
        return true;
    }

    async::FakeClock clock;
    async::MainLoop loop;
};

}  // namespace hp::test
