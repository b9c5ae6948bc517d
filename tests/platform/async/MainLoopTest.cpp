#include "platform/async/MainLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Counted.h"
#include "Outcome.h"
#include "platform/async/Completion.h"
#include "platform/async/Spawn.h"
#include "platform/async/WhenAll.h"
#include "support/LogCapture.h"
#include "support/LoopDriver.h"

namespace hp::async {
namespace {

using namespace std::chrono_literals;
using test::LoopDriver;
using test::Outcome;
using test::StartInto;

enum class Wait { NextFrame, Frames3, DelayZero, PredicateOnSecondCheck };

Task<void> AwaitOnce(MainLoop& loop, Wait wait) {
    switch (wait) {
        case Wait::NextFrame: co_await loop.NextFrame(); break;
        case Wait::Frames3: co_await loop.Frames(3); break;
        case Wait::DelayZero: co_await loop.Delay(0ms); break;
        case Wait::PredicateOnSecondCheck:
            co_await loop.WaitUntil([checks = 0]() mutable { return ++checks > 1; });
            break;
    }
}

// The frame number at which each wait in `waits` ended, awaited one after the other.
Task<std::vector<std::uint64_t>> FramesAfter(MainLoop& loop, std::vector<Wait> waits) {
    std::vector<std::uint64_t> frames;
    for (auto wait : waits) {
        co_await AwaitOnce(loop, wait);
        frames.push_back(loop.FrameCount());
    }
    co_return frames;
}

TEST(MainLoopTest, FramesResumeAfterExactlyThatManyFrames) {
    struct Case {
        int count;
        std::uint64_t framesLater;
    };
    const Case cases[] = {{0, 0}, {-2, 0}, {1, 1}, {3, 3}, {10, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE("Frames(" + std::to_string(c.count) + ")");
        LoopDriver driver;
        driver.StepFrames(2);
        std::optional<std::uint64_t> resumedAt;
        auto wait = [](MainLoop& loop, int count, std::optional<std::uint64_t>& at) -> Task<void> {
            co_await loop.Frames(count);
            at = loop.FrameCount();
        };
        Outcome<void> outcome;
        StartInto(wait(driver.loop, c.count, resumedAt), outcome);
        for (int i = 0; i < 12 && !outcome.finished; ++i) driver.StepFrames(1);
        EXPECT_EQ(resumedAt, 2 + c.framesLater);
    }
}

TEST(MainLoopTest, DelayIsMeasuredOnTheClockAndCheckedOncePerFrame) {
    struct Case {
        std::chrono::milliseconds delay;
        std::chrono::milliseconds frame;
        std::uint64_t framesLater;
    };
    const Case cases[] = {
        {0ms, 16ms, 1},    {16ms, 16ms, 1},   {17ms, 16ms, 2},    {100ms, 16ms, 7},
        {100ms, 500ms, 1}, {100ms, 1ms, 100}, {2000ms, 33ms, 61},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("Delay(" + std::to_string(c.delay.count()) + "ms) on frames of " +
                     std::to_string(c.frame.count()) + "ms");
        LoopDriver driver;
        driver.StepFrames(2, c.frame);
        auto wait = [](MainLoop& loop, std::chrono::milliseconds delay) -> Task<std::uint64_t> {
            co_await loop.Delay(delay);
            co_return loop.FrameCount();
        };
        Outcome<std::uint64_t> outcome;
        StartInto(wait(driver.loop, c.delay), outcome);
        for (int i = 0; i < 200 && !outcome.finished; ++i) driver.StepFrames(1, c.frame);
        EXPECT_EQ(outcome.value, 2 + c.framesLater);
    }
}

TEST(MainLoopTest, WaitUntilChecksOncePerFrameAndSkipsWaitingWhenAlreadyTrue) {
    LoopDriver driver;
    int checks = 0;
    bool ready = false;
    auto wait = [](MainLoop& loop, std::function<bool()> predicate) -> Task<std::uint64_t> {
        co_await loop.WaitUntil(std::move(predicate));
        co_return loop.FrameCount();
    };
    Outcome<std::uint64_t> outcome;
    StartInto(wait(driver.loop,
                   [&] {
                       ++checks;
                       return ready;
                   }),
              outcome);
    driver.StepFrames(2);
    EXPECT_EQ(checks, 3) << "once on awaiting, then once per frame";
    ready = true;
    driver.StepFrames(1);
    EXPECT_EQ(outcome.value, 3u);
    driver.StepFrames(3);
    EXPECT_EQ(checks, 4) << "a satisfied predicate is dropped";

    Outcome<std::uint64_t> immediate;
    StartInto(wait(driver.loop, [] { return true; }), immediate);
    EXPECT_EQ(immediate.value, 6u) << "no frame passes when the predicate already holds";
}

TEST(MainLoopTest, WaitingAgainWhileBeingResumedWaitsForALaterFrame) {
    struct Case {
        const char* name;
        Wait first;
        Wait second;
        std::uint64_t secondLater;
    };
    const Case cases[] = {
        {"next frame, then next frame", Wait::NextFrame, Wait::NextFrame, 1},
        {"next frame, then a zero delay", Wait::NextFrame, Wait::DelayZero, 1},
        {"next frame, then a predicate", Wait::NextFrame, Wait::PredicateOnSecondCheck, 1},
        {"zero delay, then a zero delay", Wait::DelayZero, Wait::DelayZero, 1},
        {"zero delay, then a predicate", Wait::DelayZero, Wait::PredicateOnSecondCheck, 1},
        {"predicate, then a predicate", Wait::PredicateOnSecondCheck, Wait::PredicateOnSecondCheck, 1},
        {"predicate, then three frames", Wait::PredicateOnSecondCheck, Wait::Frames3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopDriver driver;
        Outcome<std::vector<std::uint64_t>> outcome;
        StartInto(FramesAfter(driver.loop, {c.first, c.second}), outcome);
        for (int i = 0; i < 10 && !outcome.finished; ++i) driver.StepFrames(1);
        ASSERT_TRUE(outcome.value.has_value());
        EXPECT_EQ((*outcome.value)[1] - (*outcome.value)[0], c.secondLater);
    }
}

Task<void> Journal(MainLoop& loop, Wait wait, std::vector<std::string>& journal, std::string name) {
    co_await AwaitOnce(loop, wait);
    journal.push_back(name);
}

TEST(MainLoopTest, AFrameResumesPostsThenFramesThenDelaysThenPredicatesEachInWaitOrder) {
    LoopDriver driver;
    std::vector<std::string> journal;
    Outcome<void> outcomes[5];
    StartInto(Journal(driver.loop, Wait::PredicateOnSecondCheck, journal, "predicate"), outcomes[0]);
    StartInto(Journal(driver.loop, Wait::DelayZero, journal, "delay"), outcomes[1]);
    StartInto(Journal(driver.loop, Wait::NextFrame, journal, "frame 1"), outcomes[2]);
    StartInto(Journal(driver.loop, Wait::NextFrame, journal, "frame 2"), outcomes[3]);
    StartInto(Journal(driver.loop, Wait::DelayZero, journal, "delay 2"), outcomes[4]);
    driver.loop.Post([&] { journal.push_back("post"); });
    EXPECT_TRUE(driver.loop.HasWaiters());

    driver.StepFrames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"post", "frame 1", "frame 2", "delay", "delay 2", "predicate"}));
    EXPECT_FALSE(driver.loop.HasWaiters());
}

Task<void> EveryFrame(MainLoop& loop, int frames, int& resumes) {
    for (int i = 0; i < frames; ++i) {
        co_await loop.NextFrame();
        ++resumes;
    }
}

TEST(MainLoopTest, ALoopOnNextFrameResumesOncePerFrame) {
    LoopDriver driver;
    int resumes = 0;
    Outcome<void> outcome;
    StartInto(EveryFrame(driver.loop, 5, resumes), outcome);
    for (int frame = 1; frame <= 5; ++frame) {
        driver.StepFrames(1);
        EXPECT_EQ(resumes, frame);
    }
    EXPECT_TRUE(outcome.finished);
}

struct ThreadSeen {
    std::thread::id worker;
    std::thread::id resumedOn;
    int value = 0;
};

Task<ThreadSeen> ResultFromWorker(MainLoop& loop) {
    ThreadSeen seen;
    auto input = std::make_unique<int>(20);  // the callable may be move-only
    auto job = [input = std::move(input)] { return std::pair{std::this_thread::get_id(), *input + 22}; };
    auto [worker, value] = co_await loop.OnWorker(std::move(job));
    seen.worker = worker;
    seen.value = value;
    seen.resumedOn = std::this_thread::get_id();
    co_return seen;
}

TEST(MainLoopTest, OnWorkerRunsOnAWorkerAndResumesOnTheMainThreadWithTheResult) {
    LoopDriver driver;
    Outcome<ThreadSeen> outcome;
    StartInto(ResultFromWorker(driver.loop), outcome);
    EXPECT_TRUE(driver.loop.HasWaiters());
    ASSERT_TRUE(driver.RunUntil([&] { return outcome.finished; }));
    ASSERT_TRUE(outcome.value.has_value()) << outcome.ErrorMessage();
    EXPECT_EQ(outcome.value->value, 42);
    EXPECT_NE(outcome.value->worker, std::this_thread::get_id());
    EXPECT_EQ(outcome.value->resumedOn, std::this_thread::get_id());
    EXPECT_FALSE(driver.loop.HasWaiters());
}

Task<std::thread::id> FailureFromWorker(MainLoop& loop, std::string& message) {
    try {
        co_await loop.OnWorker([] { throw std::runtime_error("decode failed"); });
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    co_return std::this_thread::get_id();
}

TEST(MainLoopTest, OnWorkerBringsAnExceptionBackToTheMainThread) {
    LoopDriver driver;
    std::string message;
    Outcome<std::thread::id> outcome;
    StartInto(FailureFromWorker(driver.loop, message), outcome);
    ASSERT_TRUE(driver.RunUntil([&] { return outcome.finished; }));
    EXPECT_EQ(message, "decode failed");
    EXPECT_EQ(outcome.value, std::this_thread::get_id());
}

TEST(MainLoopTest, ManyWorkerJobsAtOnceComeBackInListOrder) {
    LoopDriver driver(3);
    std::vector<Task<int>> jobs;
    for (int i = 0; i < 16; ++i) jobs.push_back(OnWorker([i] { return i * 10; }));
    Outcome<std::vector<int>> outcome;
    StartInto(WhenAll(std::move(jobs)), outcome);
    ASSERT_TRUE(driver.RunUntil([&] { return outcome.finished; }));
    ASSERT_TRUE(outcome.value.has_value()) << outcome.ErrorMessage();
    for (int i = 0; i < 16; ++i) EXPECT_EQ((*outcome.value)[i], i * 10);
}

TEST(MainLoopTest, PostFromAnotherThreadRunsInOrderOnTheMainThread) {
    LoopDriver driver;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    EXPECT_FALSE(driver.loop.WaitForPost(1ms)) << "nothing posted yet";
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            driver.loop.Post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    poster.join();
    EXPECT_TRUE(driver.loop.WaitForPost(1s));
    EXPECT_EQ(order, std::vector<int>{}) << "posts run inside a frame, not on the posting thread";
    driver.StepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(std::count(threads.begin(), threads.end(), std::this_thread::get_id()), 3);
}

TEST(MainLoopTest, AFailingPostIsLoggedAndTheNextPostStillRuns) {
    test::LogCapture log;
    LoopDriver driver;
    bool ran = false;
    driver.loop.Post([] { throw std::runtime_error("texture gone"); });
    driver.loop.Post([&] { ran = true; });
    driver.StepFrames(1);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(log.Contains("error|posted action failed: texture gone")) << log.Joined();
}

TEST(MainLoopTest, FreeFunctionsUseTheCurrentLoop) {
    EXPECT_EQ(MainLoop::TryCurrent(), nullptr);
    {
        LoopDriver driver;
        EXPECT_EQ(&MainLoop::Current(), &driver.loop);
        auto wait = []() -> Task<int> {
            co_await NextFrame();
            co_await Frames(2);
            co_await Delay(20ms);
            co_await WaitUntil([] { return true; });
            co_return co_await OnWorker([] { return 5; });
        };
        Outcome<int> outcome;
        StartInto(wait(), outcome);
        ASSERT_TRUE(driver.RunUntil([&] { return outcome.finished; }));
        EXPECT_EQ(outcome.value, 5);
    }
    EXPECT_EQ(MainLoop::TryCurrent(), nullptr);
}

enum class Pending { Frames, Delay, Predicate, Worker, Completion, WhenAll };

struct PendingWork {
    Completion<> never;
    std::atomic<bool> releaseWorker{false};
    bool ranOn = false;
};

Task<void> WaitFor(MainLoop& loop, Pending pending, PendingWork& work, test::Counters& counters) {
    test::Counted held(counters);
    switch (pending) {
        case Pending::Frames: co_await loop.Frames(1000); break;
        case Pending::Delay: co_await loop.Delay(1h); break;
        case Pending::Predicate: co_await loop.WaitUntil([] { return false; }); break;
        case Pending::Worker: {
            auto job = [&work] {
                while (!work.releaseWorker) std::this_thread::sleep_for(1ms);
            };
            co_await loop.OnWorker(std::move(job));
            break;
        }
        case Pending::Completion: co_await work.never; break;
        case Pending::WhenAll: {
            std::vector<Task<void>> both;
            both.push_back(WaitFor(loop, Pending::Frames, work, counters));
            both.push_back(WaitFor(loop, Pending::Delay, work, counters));
            co_await WhenAll(std::move(both));
            break;
        }
    }
    work.ranOn = true;
}

Task<void> Outer(MainLoop& loop, Pending pending, PendingWork& work, test::Counters& counters) {
    test::Counted held(counters);
    co_await WaitFor(loop, pending, work, counters);
    work.ranOn = true;
}

// A spawned task still waiting when the loop goes would keep its frame, and every frame it awaits, for
// good; the loop destroys them, and none of them runs on.
TEST(MainLoopTest, DestroyingTheLoopDestroysTheSpawnedTasksStillWaiting) {
    struct Case {
        const char* name;
        Pending pending;
    };
    const Case cases[] = {
        {"frames", Pending::Frames},
        {"a delay", Pending::Delay},
        {"a predicate", Pending::Predicate},
        {"a worker still running", Pending::Worker},
        {"a completion nobody completes", Pending::Completion},
        {"several tasks under WhenAll", Pending::WhenAll},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::Counters counters;
        PendingWork work;
        {
            LoopDriver driver;
            Spawn(Outer(driver.loop, c.pending, work, counters));
            driver.StepFrames(2);
            EXPECT_GE(counters.live, 2) << "the outer and the inner task are waiting";
            work.releaseWorker = true;
        }
        EXPECT_EQ(counters.live, 0);
        EXPECT_FALSE(work.ranOn);
    }
}

TEST(MainLoopTest, WorkerCountIsOneLessThanTheCoresAndAtLeastOne) {
    auto cores = static_cast<int>(std::thread::hardware_concurrency());
    EXPECT_EQ(MainLoop::DefaultWorkerCount(), std::max(1, cores - 1));
    FakeClock clock;
    MainLoop loop(clock, 0);
    EXPECT_EQ(loop.WorkerCount(), 1);
}

}  // namespace
}  // namespace hp::async
