// MainLoop: the main thread's scheduler. Everything asynchronous in the game resumes here, inside
// RunFrame(), which the application calls once per frame:
//   1. the clock measures the frame (Clock::BeginFrame);
//   2. results posted by worker threads resume their awaiters, in the order they arrived;
//   3. coroutines waiting for this frame (NextFrame, Frames) resume, in the order they started waiting;
//   4. due delays resume (Delay: real time, checked once per frame);
//   5. predicates of WaitUntil are checked once each, and the true ones resume.
// A coroutine that waits again while it is being resumed waits for a later frame, never the same one.
//
// Destroying the loop destroys the coroutines nobody owns (those of Spawn and WhenAll) that are still
// suspended, and with them every task they await, after the workers have finished; nothing resumes then.
//
// One MainLoop exists at a time; it is created on the main thread, which it calls its own, and is reachable
// through MainLoop::Current() (and the free functions below) for code that has no loop passed in.
// Post(), and nothing else, may be called from other threads.
#pragma once

#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <type_traits>
#include <unordered_set>
#include <variant>
#include <vector>

#include "platform/async/Clock.h"
#include "platform/async/Task.h"
#include "platform/async/detail/WorkerPool.h"

namespace hp::async {

class MainLoop {
    struct FrameAwaiter;
    struct DelayAwaiter;
    struct PredicateAwaiter;
    template <typename R, typename F>
    struct WorkerAwaiter;

public:
    // hardware_concurrency - 1 workers, at least one.
    static int DefaultWorkerCount();

    explicit MainLoop(Clock& clock, int workerCount = DefaultWorkerCount());
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    static MainLoop& Current();
    static MainLoop* TryCurrent() noexcept;

    void RunFrame();
    std::uint64_t FrameCount() const noexcept { return _frame; }
    Clock& GetClock() noexcept { return _clock; }
    int WorkerCount() const noexcept { return _workers.ThreadCount(); }

    // Runs `action` on the main thread at the start of the next frame. Callable from any thread.
    void Post(std::function<void()> action);
    // Blocks until something is posted or `timeout` passes; answers whether a post is waiting.
    // For drivers that have nothing to draw (tests, headless runs), so they wait instead of spinning.
    bool WaitForPost(std::chrono::milliseconds timeout);
    // Whether any coroutine is waiting on this loop (for frames, delays, predicates or a worker).
    bool HasWaiters() const;
    // Whether a coroutine waits for a coming frame (NextFrame, Frames): then frames must follow at once.
    bool HasFrameWaiters() const { return !_frameWaiters.empty(); }
    // When the earliest delay is due (monotonic), if any delay is waiting.
    std::optional<Monotonic> NextDelayDue() const;
    // Called after every Post, on the posting thread, so that a driver asleep in its own wait (SDL's event
    // queue) wakes for the post. Set it on the main thread while no worker posts, and clear it the same way.
    void SetPostSignal(std::function<void()> signal);

    // For detail::Detached: a coroutine that nobody owns belongs to the loop from its start until it ends.
    void Adopt(std::coroutine_handle<> detached);
    void Release(std::coroutine_handle<> detached) noexcept;

    FrameAwaiter NextFrame() { return Frames(1); }
    FrameAwaiter Frames(int count) { return FrameAwaiter{*this, count}; }
    DelayAwaiter Delay(std::chrono::milliseconds duration) { return DelayAwaiter{*this, duration}; }
    PredicateAwaiter WaitUntil(std::function<bool()> predicate) {
        return PredicateAwaiter{*this, std::move(predicate)};
    }

    // Runs `fn` on a worker thread; the awaiter resumes on the main thread with its result or exception.
    // GCC 12 destroys a lambda twice when it is created inside a co_await expression and captures anything
    // with a destructor (a string, a smart pointer); name such a lambda first, then pass it with std::move.
    // The same holds for the predicate of WaitUntil.
    template <typename F>
    Task<std::invoke_result_t<F>> OnWorker(F fn) {
        // A named awaiter: GCC 12 destroys a brace-initialised temporary inside a co_await expression twice.
        WorkerAwaiter<std::invoke_result_t<F>, F> awaiter{*this, std::move(fn)};
        co_return co_await awaiter;
    }

private:
    struct FrameWaiter {
        std::uint64_t due;  // frame number
        std::coroutine_handle<> handle;
    };
    struct DelayWaiter {
        std::int64_t due;  // monotonic nanoseconds
        std::uint64_t order;
        std::uint64_t since;  // the frame during or after which the wait began
        std::coroutine_handle<> handle;
        bool operator>(const DelayWaiter& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };
    using DelayQueue = std::priority_queue<DelayWaiter, std::vector<DelayWaiter>, std::greater<>>;

    struct FrameAwaiter {
        MainLoop& loop;
        int count;
        bool await_ready() const noexcept { return count <= 0; }
        void await_suspend(std::coroutine_handle<> handle) {
            loop._frameWaiters.push_back({loop._frame + static_cast<std::uint64_t>(count), handle});
        }
        void await_resume() const noexcept {}
    };

    struct DelayAwaiter {
        MainLoop& loop;
        std::chrono::milliseconds duration;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            auto due = loop._clock.MonotonicNow() + duration;
            loop._delayWaiters.push({due.count(), loop._order++, loop._frame, handle});
        }
        void await_resume() const noexcept {}
    };

    struct PredicateAwaiter {
        MainLoop& loop;
        std::function<bool()> predicate;
        bool await_ready() { return predicate(); }
        // For an owned task: the predicate may use the owner, so it is not asked once the owner is gone.
        void StopWhenGone(const std::weak_ptr<const void>& owner) {
            predicate = [owner, asked = std::move(predicate)] { return owner.expired() || asked(); };
        }
        void await_suspend(std::coroutine_handle<> handle) {
            loop._predicateWaiters.push_back({std::move(predicate), loop._frame, handle});
        }
        void await_resume() const noexcept {}
    };

    template <typename R, typename F>
    struct WorkerAwaiter {
        using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
        MainLoop& loop;
        F fn;
        std::variant<std::monostate, Stored, std::exception_ptr> result{};

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            ++loop._workerWaiters;
            loop._workers.Submit([this, handle] {
                try {
                    if constexpr (std::is_void_v<R>) {
                        fn();
                        result.template emplace<1>();
                    } else {
                        result.template emplace<1>(fn());
                    }
                } catch (...) {
                    result.template emplace<2>(std::current_exception());
                }
                // After this post the main thread may resume and destroy this awaiter; touch nothing more.
                auto& target = loop;
                target.Post([&target, handle] {
                    --target._workerWaiters;
                    handle.resume();
                });
            });
        }
        R await_resume() {
            if (result.index() == 2) std::rethrow_exception(std::get<2>(result));
            if constexpr (!std::is_void_v<R>) return std::move(std::get<1>(result));
        }
    };

    struct PredicateWaiter {
        std::function<bool()> predicate;
        std::uint64_t since;
        std::coroutine_handle<> handle;
    };

    void ResumeDueFrames();
    void ResumeDueDelays();

    Clock& _clock;
    std::uint64_t _frame = 0;
    std::uint64_t _order = 0;
    // Frame waiters stay in wait order; most wait for the next frame, so one pass per frame beats a heap.
    std::vector<FrameWaiter> _frameWaiters;
    std::vector<FrameWaiter> _frameScratch;
    std::vector<std::coroutine_handle<>> _dueFrames;
    DelayQueue _delayWaiters;
    std::vector<PredicateWaiter> _predicateWaiters;
    int _workerWaiters = 0;
    std::unordered_set<void*> _detached;  // frame addresses

    mutable std::mutex _postMutex;
    std::condition_variable _posted;
    std::vector<std::function<void()>> _posts;
    std::function<void()> _postSignal;  // under _postMutex

    // Declared last so that its threads are joined before the post queue they write to goes away.
    detail::WorkerPool _workers;
};

// The same operations on the current loop, for code that has none passed in.
inline auto NextFrame() { return MainLoop::Current().NextFrame(); }
inline auto Frames(int count) { return MainLoop::Current().Frames(count); }
inline auto Delay(std::chrono::milliseconds duration) { return MainLoop::Current().Delay(duration); }
inline auto WaitUntil(std::function<bool()> predicate) { return MainLoop::Current().WaitUntil(std::move(predicate)); }
template <typename F>
auto OnWorker(F fn) {
    return MainLoop::Current().OnWorker(std::move(fn));
}

}  // namespace hp::async
