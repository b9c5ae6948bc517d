#include "platform/async/MainLoop.h"

#include <algorithm>
#include <exception>
#include <thread>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::async {

namespace {
MainLoop* current = nullptr;
}

int MainLoop::DefaultWorkerCount() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1);
}

MainLoop::MainLoop(Clock& clock, int workerCount) : _clock(clock), _workers(std::max(1, workerCount)) {
    HP_ASSERT(current == nullptr, "a MainLoop already exists; the game has exactly one, on the main thread");
    current = this;
}

MainLoop::~MainLoop() { current = nullptr; }

MainLoop& MainLoop::Current() {
    HP_ASSERT(current != nullptr, "no MainLoop: construct one on the main thread before awaiting frames or workers");
    return *current;
}

MainLoop* MainLoop::TryCurrent() noexcept { return current; }

void MainLoop::Post(std::function<void()> action) {
    {
        std::lock_guard lock(_postMutex);
        _posts.push_back(std::move(action));
    }
    _posted.notify_one();
}

bool MainLoop::WaitForPost(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_postMutex);
    return _posted.wait_for(lock, timeout, [this] { return !_posts.empty(); });
}

bool MainLoop::HasWaiters() const {
    return !_frameWaiters.empty() || !_delayWaiters.empty() || !_predicateWaiters.empty() || _workerWaiters > 0;
}

// A waiter that began waiting during this frame (resumed by an earlier step, waiting again) stays for a
// later frame even when it is already due.
std::vector<std::coroutine_handle<>> MainLoop::TakeDue(TimedQueue& queue, std::int64_t now) {
    std::vector<std::coroutine_handle<>> due;
    std::vector<Timed> later;
    while (!queue.empty() && queue.top().due <= now) {
        if (queue.top().since < _frame) {
            due.push_back(queue.top().handle);
        } else {
            later.push_back(queue.top());
        }
        queue.pop();
    }
    for (const auto& waiter : later) queue.push(waiter);
    return due;
}

void MainLoop::RunFrame() {
    _clock.BeginFrame();
    ++_frame;

    std::vector<std::function<void()>> posts;
    {
        std::lock_guard lock(_postMutex);
        posts.swap(_posts);
    }
    // One failing action must not drop the ones behind it, which may carry worker results.
    for (auto& post : posts) {
        try {
            post();
        } catch (const std::exception& error) {
            log::Error("posted action failed: {}", error.what());
        } catch (...) {
            log::Error("posted action failed with an unknown error");
        }
    }

    // Collect before resuming: a resumed coroutine that waits again lands in a later frame.
    for (auto handle : TakeDue(_frameWaiters, static_cast<std::int64_t>(_frame))) handle.resume();
    for (auto handle : TakeDue(_delayWaiters, _clock.MonotonicNow().count())) handle.resume();

    if (!_predicateWaiters.empty()) {
        std::vector<PredicateWaiter> waiting;
        waiting.swap(_predicateWaiters);
        std::vector<std::coroutine_handle<>> ready;
        for (auto& waiter : waiting) {
            if (waiter.since < _frame && waiter.predicate()) {
                ready.push_back(waiter.handle);
            } else {
                _predicateWaiters.push_back(std::move(waiter));
            }
        }
        for (auto handle : ready) handle.resume();
    }
}

}  // namespace hp::async
