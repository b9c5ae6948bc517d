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

int MainLoop::DefaultWorkerCount() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency()) - 1); }

MainLoop::MainLoop(Clock& clock, int workerCount) : _clock(clock), _workers(std::max(1, workerCount)) {
    HP_ASSERT(current == nullptr, "a MainLoop already exists; the game has exactly one, on the main thread");
    current = this;
}

// A worker may still be writing into an awaiter inside one of the frames, so the workers finish first;
// what they posted is dropped, because nothing resumes any more. Destroying a detached frame destroys the
// tasks it awaits, down to the one that waits on this loop.
MainLoop::~MainLoop() {
    _workers.Stop();
    {
        std::lock_guard lock(_postMutex);
        _posts.clear();
    }
    while (!_detached.empty()) std::coroutine_handle<>::from_address(*_detached.begin()).destroy();
    current = nullptr;
}

void MainLoop::Adopt(std::coroutine_handle<> detached) { _detached.insert(detached.address()); }

void MainLoop::Release(std::coroutine_handle<> detached) noexcept { _detached.erase(detached.address()); }

MainLoop& MainLoop::Current() {
    HP_ASSERT(current != nullptr, "no MainLoop: construct one on the main thread before awaiting frames or workers");
    return *current;
}

MainLoop* MainLoop::TryCurrent() noexcept { return current; }

void MainLoop::Post(std::function<void()> action) {
    {
        std::lock_guard lock(_postMutex);
        _posts.push_back(std::move(action));
        if (_postSignal) _postSignal();
    }
    _posted.notify_one();
}

void MainLoop::SetPostSignal(std::function<void()> signal) {
    std::lock_guard lock(_postMutex);
    _postSignal = std::move(signal);
}

std::optional<Monotonic> MainLoop::NextDelayDue() const {
    if (_delayWaiters.empty()) return std::nullopt;
    return Monotonic(_delayWaiters.top().due);
}

bool MainLoop::WaitForPost(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_postMutex);
    return _posted.wait_for(lock, timeout, [this] { return !_posts.empty(); });
}

bool MainLoop::HasWaiters() const {
    return !_frameWaiters.empty() || !_delayWaiters.empty() || !_predicateWaiters.empty() || _workerWaiters > 0;
}

// Collect before resuming: a resumed coroutine that waits again lands in a later frame. The buffers are
// members so that a frame allocates nothing once the waiter count has settled.
void MainLoop::ResumeDueFrames() {
    _frameScratch.swap(_frameWaiters);
    for (const auto& waiter : _frameScratch) {
        if (waiter.due <= _frame) {
            _dueFrames.push_back(waiter.handle);
        } else {
            _frameWaiters.push_back(waiter);
        }
    }
    _frameScratch.clear();
    for (auto handle : _dueFrames) handle.resume();
    _dueFrames.clear();
}

// A delay that began during this frame (resumed by an earlier step, waiting again) stays for a later
// frame even when it is already due.
void MainLoop::ResumeDueDelays() {
    auto now = _clock.MonotonicNow().count();
    std::vector<std::coroutine_handle<>> due;
    std::vector<DelayWaiter> later;
    while (!_delayWaiters.empty() && _delayWaiters.top().due <= now) {
        if (_delayWaiters.top().since < _frame) {
            due.push_back(_delayWaiters.top().handle);
        } else {
            later.push_back(_delayWaiters.top());
        }
        _delayWaiters.pop();
    }
    for (const auto& waiter : later) _delayWaiters.push(waiter);
    for (auto handle : due) handle.resume();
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

    ResumeDueFrames();
    ResumeDueDelays();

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
