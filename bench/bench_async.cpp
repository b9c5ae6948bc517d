// The main loop's own cost: one frame that resumes 1000 coroutines waiting for the next frame, against
// resuming 1000 coroutine handles by hand; the same frame when the coroutines are bound to an owner's
// lifetime, against the unbound ones; and one trip to a worker and back through OnWorker, against a
// bare thread ping-pong through a mutex and a condition variable.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/async/Clock.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "support/Ratio.h"

namespace {

using namespace hp::async;

constexpr int kWaiters = 1000;

Task<void> Ticker(MainLoop& loop, const bool& stop, long& ticks) {
    while (!stop) {
        co_await loop.NextFrame();
        ++ticks;
    }
}

void RunFrameWith1000NextFrameWaiters(benchmark::State& state) {
    SystemClock clock;
    MainLoop loop(clock, 1);
    bool stop = false;
    long ticks = 0;
    for (int i = 0; i < kWaiters; ++i) Spawn(Ticker(loop, stop, ticks));
    for (auto _ : state) loop.RunFrame();
    stop = true;
    loop.RunFrame();
    benchmark::DoNotOptimize(ticks);
}

Task<void> OwnedTicker(MainLoop& loop, const LifetimeToken& owner, const bool& stop, long& ticks) {
    co_await OwnedBy(owner);
    while (!stop) {
        co_await loop.NextFrame();
        ++ticks;
    }
}

void RunFrameWith1000OwnedNextFrameWaiters(benchmark::State& state) {
    SystemClock clock;
    MainLoop loop(clock, 1);
    const LifetimeToken owner;
    bool stop = false;
    long ticks = 0;
    for (int i = 0; i < kWaiters; ++i) Spawn(OwnedTicker(loop, owner, stop, ticks));
    for (auto _ : state) loop.RunFrame();
    stop = true;
    loop.RunFrame();
    benchmark::DoNotOptimize(ticks);
}

// The least a scheduler can do: a coroutine that suspends on every turn, resumed straight from a list.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }
    };
    std::coroutine_handle<promise_type> handle;
};

Bare BareTicker(long& ticks) {
    for (;;) {
        co_await std::suspend_always{};
        ++ticks;
    }
}

void Resume1000Handles(benchmark::State& state) {
    long ticks = 0;
    std::vector<std::coroutine_handle<>> handles;
    for (int i = 0; i < kWaiters; ++i) handles.push_back(BareTicker(ticks).handle);
    for (auto _ : state)
        for (auto handle : handles) handle.resume();
    for (auto handle : handles) handle.destroy();
    benchmark::DoNotOptimize(ticks);
}

Task<void> WorkerTrips(MainLoop& loop, const bool& stop, long& trips) {
    while (!stop) {
        trips += co_await loop.OnWorker([] { return 1; });
    }
}

void WorkerRoundTrip(benchmark::State& state) {
    SystemClock clock;
    MainLoop loop(clock, 1);
    bool stop = false;
    long trips = 0;
    Spawn(WorkerTrips(loop, stop, trips));
    for (auto _ : state) {
        auto target = trips + 1;
        while (trips < target) {
            loop.WaitForPost(std::chrono::seconds(1));
            loop.RunFrame();
        }
    }
    stop = true;
    while (loop.HasWaiters()) {
        loop.WaitForPost(std::chrono::seconds(1));
        loop.RunFrame();
    }
}

void ThreadPingPong(benchmark::State& state) {
    std::mutex mutex;
    std::condition_variable changed;
    bool request = false;
    bool quit = false;
    long answers = 0;
    std::thread worker([&] {
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return request || quit; });
            if (quit) return;
            request = false;
            ++answers;
            changed.notify_all();
        }
    });
    for (auto _ : state) {
        std::unique_lock lock(mutex);
        auto target = answers + 1;
        request = true;
        changed.notify_all();
        changed.wait(lock, [&] { return answers == target; });
    }
    {
        std::lock_guard lock(mutex);
        quit = true;
    }
    changed.notify_all();
    worker.join();
}

BENCHMARK(RunFrameWith1000NextFrameWaiters);
BENCHMARK(RunFrameWith1000OwnedNextFrameWaiters);
BENCHMARK(Resume1000Handles);
BENCHMARK(WorkerRoundTrip)->UseRealTime();
BENCHMARK(ThreadPingPong)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"RunFrameWith1000NextFrameWaiters", "Resume1000Handles"},
                                         {"RunFrameWith1000OwnedNextFrameWaiters", "RunFrameWith1000NextFrameWaiters"},
                                         {"WorkerRoundTrip/real_time", "ThreadPingPong/real_time"}});
}
