#include "platform/async/Cancellation.h"

#include <exception>

#include "platform/log/Log.h"

namespace hp::async {

namespace {
void RunCallback(const std::function<void()>& callback) {
    try {
        callback();
    } catch (const std::exception& error) {
        log::Error("cancellation callback failed: {}", error.what());
    } catch (...) {
        log::Error("cancellation callback failed with an unknown error");
    }
}
}  // namespace

void CancellationRegistration::Unregister() {
    if (auto state = _state.lock(); state && _id != 0) {
        // Destroyed after the lock is released: what the callback captured may drop other registrations.
        std::function<void()> dropped;
        std::unique_lock lock(state->mutex);
        if (auto entry = state->callbacks.extract(_id)) dropped = std::move(entry.mapped());
        // The callback may be running on the cancelling thread right now and still use what this
        // registration guards; wait for it, unless this is that thread (a callback dropping itself).
        if (state->runningId == _id && state->cancellingThread != std::this_thread::get_id())
            state->callbackFinished.wait(lock, [&] { return state->runningId != _id; });
    }
    _state.reset();
    _id = 0;
}

CancellationRegistration CancellationToken::Register(std::function<void()> callback) const {
    if (!_state) return {};
    {
        std::lock_guard lock(_state->mutex);
        if (!_state->cancelled.load(std::memory_order_acquire)) {
            auto id = _state->nextId++;
            _state->callbacks.emplace(id, std::move(callback));
            return CancellationRegistration(_state, id);
        }
    }
    RunCallback(callback);
    return {};
}

void CancellationSource::Cancel() {
    // A callback may destroy this source; the local reference keeps the state alive until the loop ends.
    auto state = _state;
    std::unique_lock lock(state->mutex);
    if (state->cancelled.exchange(true, std::memory_order_acq_rel)) return;
    state->cancellingThread = std::this_thread::get_id();
    // One at a time, so that a callback dropping a later registration keeps that one from running.
    while (!state->callbacks.empty()) {
        auto entry = state->callbacks.extract(state->callbacks.begin());
        state->runningId = entry.key();
        lock.unlock();
        RunCallback(entry.mapped());
        entry = {};  // outside the lock, for the same reason as in Unregister
        lock.lock();
        state->runningId = 0;
        state->callbackFinished.notify_all();
    }
}

}  // namespace hp::async
