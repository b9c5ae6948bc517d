// CancellationSource and CancellationToken: the owner of some work keeps the source and hands tokens to
// the work. Cancel() sets the flag (readable from any thread, so a network or worker thread can poll it)
// and runs the registered callbacks on the cancelling thread, in registration order, once.
// A default token is never cancelled. Registration lifetimes are RAII: drop the registration to unregister.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace hp::async {

namespace detail {
struct CancellationState {
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable callbackFinished;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, std::function<void()>> callbacks;  // ids only grow: map order is registration order
    std::uint64_t runningId = 0;
    std::thread::id cancellingThread;
};
}  // namespace detail

class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, std::uint64_t id)
        : _state(std::move(state)), _id(id) {}
    CancellationRegistration(CancellationRegistration&& other) noexcept
        : _state(std::move(other._state)), _id(std::exchange(other._id, 0)) {}
    CancellationRegistration& operator=(CancellationRegistration&& other) noexcept {
        if (this != &other) {
            Unregister();
            _state = std::move(other._state);
            _id = std::exchange(other._id, 0);
        }
        return *this;
    }
    ~CancellationRegistration() { Unregister(); }

    // After this returns the callback will not run, and is not running on another thread.
    void Unregister();

private:
    std::weak_ptr<detail::CancellationState> _state;
    std::uint64_t _id = 0;
};

class CancellationToken {
public:
    CancellationToken() = default;

    bool IsCancellationRequested() const noexcept {
        return _state && _state->cancelled.load(std::memory_order_acquire);
    }
    bool CanBeCancelled() const noexcept { return static_cast<bool>(_state); }

    // Runs `callback` at cancellation, or at once when the token is already cancelled.
    [[nodiscard]] CancellationRegistration Register(std::function<void()> callback) const;

private:
    friend class CancellationSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> state) : _state(std::move(state)) {}
    std::shared_ptr<detail::CancellationState> _state;
};

class CancellationSource {
public:
    CancellationSource() : _state(std::make_shared<detail::CancellationState>()) {}

    CancellationToken Token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const noexcept { return _state->cancelled.load(std::memory_order_acquire); }

    // A callback that throws is logged and the others still run.
    void Cancel();

private:
    std::shared_ptr<detail::CancellationState> _state;
};

}  // namespace hp::async
